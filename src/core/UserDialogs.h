// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

class QDialog;

namespace lumora {

// Every question, message and progress display of the program goes through
// this interface: the real one shows Qt windows, the scripted one in the
// tests records what was shown and answers as told.
class UserDialogs {
public:
    enum class Answer { Yes, No, Closed };
    enum class Icon { Information, Confirmation, Warning, Error };

    virtual ~UserDialogs() = default;

    // The modal message window (TFormMSG).
    virtual void showMsg(const QString& text) = 0;
    // The self-closing message window (TFormMsgTimed).
    virtual void showMsgTimed(const QString& text, int milliseconds) = 0;
    // A modal message box with a caption.
    virtual void message(const QString& caption, const QString& text, Icon icon) = 0;
    // A modal question with two buttons of the given captions.
    virtual Answer ask(const QString& caption, const QString& text, Icon icon,
                       const QString& yesCaption = QStringLiteral("Ja"),
                       const QString& noCaption = QStringLiteral("Nein")) = 0;
    // A folder selection starting at startFolder; nothing when the user cancels.
    virtual std::optional<QString> chooseFolder(const QString& startFolder) = 0;
    // Shows one of the program's dialogs modally; true when it closed with OK.
    virtual bool runModal(QDialog& dialog) = 0;

    // The progress window. The callers reset ProgressCancelled, then show it,
    // update it once per step (which lets pending events run, so "Abbruch"
    // is seen) and hide it at the end.
    virtual void progressShow(const QString& label1, const QString& label2, int maximum) = 0;
    virtual void progressStep(int position, const QString& label1) = 0;
    virtual void progressHide() = 0;
    // A phase that must not stop half way disables "Abbruch"; progressShow
    // enables it again.
    virtual void progressCancellable(bool cancellable) = 0;
};

}  // namespace lumora
