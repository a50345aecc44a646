// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmInfo.h"
#include "ui_frmInfo.h"

#include "AppState.h"
#include "CoreTexts.h"
#include "Help.h"
#include "WindowHelpers.h"

#include <QKeyEvent>

namespace lumora {

namespace {
const QString kContactAddress = QStringLiteral("kontakt@lumora.example");
const QString kProductWebAddress = QStringLiteral("https://lumora.example/");
}  // namespace

// The event filter on Label1 turns a mouse release on the label into Label1Click. The window is
// placed before its first showing.
TFormInfo::TFormInfo(AppState& app) : app_(app)
{
    ui = std::make_unique<Ui::TFormInfo>();
    ui->setupUi(this);
    LoadLumoraResources();
    ui->Image1->setPixmap(QPixmap(QStringLiteral(":/lumora/welcome.svg")));
    ui->Label1->setText(kProductWebAddress);
    ui->Label1->installEventFilter(this);
    connect(ui->btnKontakt, &QPushButton::clicked, this, &TFormInfo::btnKontaktClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &TFormInfo::btnCloseClick);
    PlaceCenteredTopQuarter(*this);
}

// FormShow runs on every showing, so the version text and focus are set afresh each time.
void TFormInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormInfo::FormShow()
{
    // Clearing first keeps a repeated showing from adding the two lines again.
    ui->Memo1->clear();
    ui->Memo1->appendPlainText(QStringLiteral("Schreiben Sie mir Ihre Anregungen oder Kommentare."));
    ui->Memo1->appendPlainText(QStringLiteral("Verwenden Sie dazu die Schaltfläche: Kontakt."));
    ui->lblVersion->setText(QStringLiteral("LUMORA   Version: ") + core::kVersionText);
    ui->btnClose->setFocus();
}

void TFormInfo::btnKontaktClick()
{
    // The link carries a fixed subject and an empty body; if the shell cannot open it, the whole
    // link is reported.
    const QString mail = QStringLiteral("mailto:") + kContactAddress +
                         QStringLiteral("?subject=Anregungen oder Kommentar zu LUMORA&body=");
    if (!app_.shell.openDocument(mail))
        ReportNotOpened(app_.dialogs, mail);
}

void TFormInfo::btnCloseClick()
{
    reject();
}

// Called only from eventFilter; a failure is reported with the web address.
void TFormInfo::Label1Click()
{
    if (!app_.shell.openDocument(kProductWebAddress))
        ReportNotOpened(app_.dialogs, kProductWebAddress);
}

// F1 opens the help topic "info" and is consumed; every other key goes to QDialog, so Esc still
// closes the window.
void TFormInfo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelp(app_.shell, app_.dialogs, QStringLiteral("info"));
        return;
    }
    QDialog::keyPressEvent(event);
}

// A release of any mouse button on Label1 counts as a click and is consumed; a press alone does
// nothing.
bool TFormInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->Label1 && event->type() == QEvent::MouseButtonRelease) {
        Label1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

TFormInfo::~TFormInfo() = default;

}  // namespace lumora
