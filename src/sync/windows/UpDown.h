// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QToolButton;

namespace lumora {

// A pair of small arrow buttons beside a number edit, as the offset fields
// have them: each click (or auto-repeat while held) asks for one step.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

signals:
    void stepped(int step);  // +1 up, -1 down

private:
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace lumora
