// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

#include <memory>
#include <vector>

class QWidget;

namespace lumora {

// Input as a user gives it: pointer moves, button presses and keys sent
// through the X server's test extension, so they reach the program along the
// same path as a real mouse and keyboard (the server decides which window gets
// them, the window manager may intervene, and a pointer that leaves a held
// button really has left it). Only on a desktop of scripts/with-desktop.
class RealInput {
public:
    RealInput();
    ~RealInput();
    RealInput(const RealInput&) = delete;
    RealInput& operator=(const RealInput&) = delete;

    void moveTo(QPoint global);
    void press(Qt::MouseButton button);
    void release(Qt::MouseButton button);
    // Moves to the widget (its centre unless a point inside it is given) and clicks.
    void click(const QWidget* widget, Qt::MouseButton button = Qt::LeftButton);
    void click(const QWidget* widget, QPoint local, Qt::MouseButton button = Qt::LeftButton);
    // A key by its X name ("Return", "Escape", "z", "F1"), pressed and released.
    void key(const QString& keyName);

    // Where the server has the pointer now, in global coordinates.
    QPoint pointer() const;

    // The top-level windows the window manager manages, bottom first.
    std::vector<unsigned long> stackingOrder() const;
    // Whether the window manager stacks `upper` above `lower` (both shown).
    bool standsAbove(const QWidget* upper, const QWidget* lower) const;
    // The window the window manager has made active, or 0.
    unsigned long activeWindow() const;

private:
    void flush();

    struct Connection;
    std::unique_ptr<Connection> x_;
};

// True on a desktop of scripts/with-desktop (an X server and Qt on it).
bool onRealDesktop();

}  // namespace lumora
