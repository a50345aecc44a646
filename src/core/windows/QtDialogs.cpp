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

// No window is a child of the main window (the roster alone owns them), so
// the message and progress windows stay usable while a long operation
// disables it; the window system still keeps them and the dialogs above it.
// They stand above the window the user works in: a message of the keyword
// window that stood above the main window would bring the main window over
// the keyword window (the window manager raises an owner with its boxes),
// and one of the full-screen viewer would be hidden behind it.
QtDialogs::QtDialogs()
{
    followActivation();
}

void QtDialogs::followActivation()
{
    if (!qApp)
        return;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &activation_, [this](QWindow* focused) {
        activated_.removeIf([focused](const QPointer<QWidget>& window) {
            return !window || window->windowHandle() == focused;
        });
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (focused && window->windowHandle() == focused)
                activated_.append(window);
        }
    });
}

QWidget* QtDialogs::ownerOf(const QWidget* window) const
{
    // A modal window that runs (such as the synchronisation window) blocks
    // every window that does not belong to it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        return modal;
    const auto usable = [window](const QWidget* candidate) {
        return candidate && candidate != window && candidate->isVisible();
    };
    if (QWidget* active = QApplication::activeWindow(); usable(active))
        return active;
    for (auto latest = activated_.crbegin(); latest != activated_.crend(); ++latest) {
        if (usable(*latest))
            return *latest;
    }
    return mainWindow_ != window ? mainWindow_ : nullptr;
}

void QtDialogs::giveActivationBack(QWidget* owner)
{
    if (owner && owner->isVisible())
        owner->activateWindow();
}

int QtDialogs::runAbove(QDialog& window)
{
    QPointer<QWidget> owner = ownerOf(&window);
    keepAbove(window, owner);
    const int result = window.exec();
    giveActivationBack(owner);
    return result;
}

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
    runAbove(*msg_);
}

void QtDialogs::showMsgTimed(const QString& text, int milliseconds)
{
    msgTimed_->setText(text);
    msgTimed_->setDisplayTime(milliseconds);
    runAbove(*msgTimed_);
}

void QtDialogs::message(const QString& caption, const QString& text, Icon icon)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok);
    runAbove(box);
}

UserDialogs::Answer QtDialogs::ask(const QString& caption, const QString& text, Icon icon,
                                   const QString& yesCaption, const QString& noCaption)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::NoButton);
    QPushButton* yes = box.addButton(yesCaption, QMessageBox::YesRole);
    QPushButton* no = box.addButton(noCaption, QMessageBox::NoRole);
    box.setDefaultButton(yes);
    runAbove(box);
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    return Answer::Closed;
}

std::optional<QString> QtDialogs::chooseFolder(const QString& startFolder)
{
    QPointer<QWidget> owner = ownerOf(nullptr);
    const QString folder =
        QFileDialog::getExistingDirectory(owner, QString(), FolderPickerStart(startFolder));
    giveActivationBack(owner);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

bool QtDialogs::runModal(QDialog& dialog)
{
    return runAbove(dialog) == QDialog::Accepted;
}

void QtDialogs::progressShow(const QString& label1, const QString& label2, int maximum)
{
    progressOwner_ = ownerOf(progress_);
    if (progressOwner_)
        progress_->move(progressOwner_->geometry().center() - progress_->rect().center());
    keepAbove(*progress_, progressOwner_);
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
    giveActivationBack(progressOwner_);
    progressOwner_ = nullptr;
}

void QtDialogs::progressCancellable(bool cancellable)
{
    progress_->ui->btnAbbruch->setEnabled(cancellable);
}

}  // namespace lumora
