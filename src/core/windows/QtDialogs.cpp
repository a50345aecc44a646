// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtDialogs.h"

#include "StandardDialogs.h"
#include "frmProgress.h"
#include "msg.h"
#include "msgTimed.h"
#include "ui_frmProgress.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

namespace lumora {

void keepAbove(QWidget& window, QWidget* owner)
{
    if (!owner || owner == &window || !owner->windowHandle())
        return;
    window.winId();
    window.windowHandle()->setTransientParent(owner->windowHandle());
}

namespace {
// No window is a child of the main window (the roster alone owns them), so
// the message and progress windows stay usable while a long operation
// disables it; the window system still keeps them and the dialogs above it.
// They stand above the window the user works in: a message of the
// full-screen viewer would be hidden behind it if it stood above the main
// window.
QWidget* ownerOf(QWidget& window, QWidget* mainWindow)
{
    // A modal window that runs (such as the synchronisation window) blocks
    // every window that does not belong to it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &window)
        return modal;
    QWidget* active = QApplication::activeWindow();
    return active && active != &window && active->isVisible() ? active : mainWindow;
}

QMessageBox::Icon boxIcon(UserDialogs::Icon icon)
{
    switch (icon) {
        case UserDialogs::Icon::Information:
            return QMessageBox::Information;
        case UserDialogs::Icon::Confirmation:
            return QMessageBox::Question;
        case UserDialogs::Icon::Warning:
            return QMessageBox::Warning;
        case UserDialogs::Icon::Error:
            return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

void QtDialogs::setWindows(QWidget* mainWindow, TFormMSG* msg, TFormMsgTimed* msgTimed,
                           TFormProgress* progress)
{
    mainWindow_ = mainWindow;
    msg_ = msg;
    msgTimed_ = msgTimed;
    progress_ = progress;
}

void QtDialogs::showMsg(const QString& text)
{
    msg_->setText(text);
    keepAbove(*msg_, ownerOf(*msg_, mainWindow_));
    msg_->exec();
}

void QtDialogs::showMsgTimed(const QString& text, int milliseconds)
{
    msgTimed_->setText(text);
    msgTimed_->setDisplayTime(milliseconds);
    keepAbove(*msgTimed_, ownerOf(*msgTimed_, mainWindow_));
    msgTimed_->exec();
}

void QtDialogs::message(const QString& caption, const QString& text, Icon icon)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok);
    keepAbove(box, ownerOf(box, mainWindow_));
    box.exec();
}

UserDialogs::Answer QtDialogs::ask(const QString& caption, const QString& text, Icon icon,
                                   const QString& yesCaption, const QString& noCaption)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::NoButton);
    keepAbove(box, ownerOf(box, mainWindow_));
    QPushButton* yes = box.addButton(yesCaption, QMessageBox::YesRole);
    QPushButton* no = box.addButton(noCaption, QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    return Answer::Closed;
}

std::optional<QString> QtDialogs::chooseFolder(const QString& startFolder)
{
    const QString folder =
        QFileDialog::getExistingDirectory(mainWindow_, QString(), FolderPickerStart(startFolder));
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

bool QtDialogs::runModal(QDialog& dialog)
{
    keepAbove(dialog, ownerOf(dialog, mainWindow_));
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogs::progressShow(const QString& label1, const QString& label2, int maximum)
{
    if (mainWindow_)
        progress_->move(mainWindow_->geometry().center() - progress_->rect().center());
    keepAbove(*progress_, ownerOf(*progress_, mainWindow_));
    progress_->ui->btnAbbruch->setEnabled(true);
    progress_->show();
    progress_->ui->Label1->setText(label1);
    progress_->ui->Label2->setText(label2);
    progress_->ui->ProgressBar1->setMinimum(0);
    progress_->ui->ProgressBar1->setValue(0);
    progress_->ui->ProgressBar1->setMaximum(maximum);
    QApplication::processEvents();
}

void QtDialogs::progressStep(int position, const QString& label1)
{
    progress_->ui->ProgressBar1->setValue(position);
    progress_->ui->Label1->setText(label1);
    // Lets the window repaint and the "Abbruch" click through.
    QApplication::processEvents();
}

void QtDialogs::progressHide()
{
    progress_->hide();
}

void QtDialogs::progressCancellable(bool cancellable)
{
    progress_->ui->btnAbbruch->setEnabled(cancellable);
}

}  // namespace lumora
