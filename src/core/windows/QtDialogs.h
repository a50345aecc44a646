// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "UserDialogs.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace lumora {

class TFormMSG;
class TFormMsgTimed;
class TFormProgress;

// Keeps a window above its owner as a transient window (neither is the Qt
// child of the other): the window system shows it above the owner, also
// above an owner that covers the whole screen.
void keepAbove(QWidget& window, QWidget* owner);

// The dialogs as the user sees them: the program's own message and progress
// windows, Qt message boxes for questions and the folder dialog. Each stands
// above the window the user works in, and gives the activation back to that
// window when it closes.
class QtDialogs : public UserDialogs {
public:
    // Created after the application object: it follows which window is active.
    QtDialogs();

    // The windows are set once the roster has created them.
    void setWindows(QWidget* mainWindow, TFormMSG* msg, TFormMsgTimed* msgTimed, TFormProgress* progress);

    void showMsg(const QString& text) override;
    void showMsgTimed(const QString& text, int milliseconds) override;
    void message(const QString& caption, const QString& text, Icon icon) override;
    Answer ask(const QString& caption, const QString& text, Icon icon, const QString& yesCaption,
               const QString& noCaption) override;
    std::optional<QString> chooseFolder(const QString& startFolder) override;
    bool runModal(QDialog& dialog) override;

    void progressShow(const QString& label1, const QString& label2, int maximum) override;
    void progressStep(int position, const QString& label1) override;
    void progressHide() override;
    void progressCancellable(bool cancellable) override;

private:
    QWidget* ownerOf(const QWidget* window) const;
    // Runs a modal window above its owner and activates the owner again
    // afterwards; the result of exec().
    int runAbove(QDialog& window);
    void followActivation();

    // Whether the window manager gives the activation back to an owner
    // depends on what it was doing when the box closed; the owner asks for it.
    static void giveActivationBack(QWidget* owner);

    // The windows in the order the user last activated them, the latest at
    // the end: while a box or dialog closes no window is active, and the
    // next box must still find the window the user came from.
    QList<QPointer<QWidget>> activated_;
    QPointer<QWidget> progressOwner_;
    QObject activation_;
    QWidget* mainWindow_ = nullptr;
    TFormMSG* msg_ = nullptr;
    TFormMsgTimed* msgTimed_ = nullptr;
    TFormProgress* progress_ = nullptr;
};

}  // namespace lumora
