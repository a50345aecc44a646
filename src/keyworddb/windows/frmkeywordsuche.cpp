// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmkeywordsuche.h"
#include "ui_frmkeywordsuche.h"

#include "AppState.h"
#include "DatabaseUpdate.h"
#include "HostEcho.h"

#include <QShowEvent>

namespace lumora {

TFormKeywordsuche::TFormKeywordsuche(AppState& app, HostEcho* echo)
    : app_(app),
      ownEcho_(echo != nullptr ? nullptr : std::make_unique<IcmpEcho>()),
      database_(app.store, app.dialogs, echo != nullptr ? *echo : *ownEcho_)
{
    ui = std::make_unique<Ui::TFormKeywordsuche>();
    ui->setupUi(this);
    database_.closeWindow = [this] { hide(); };
    connect(ui->btnDBUpdate, &QPushButton::clicked, this, &TFormKeywordsuche::btnDBUpdateClick);
    connect(ui->btnQuellpfad, &QPushButton::clicked, this, &TFormKeywordsuche::btnQuellpfadClick);
    ui->EditAbDatum->installEventFilter(this);
}

TFormKeywordsuche::~TFormKeywordsuche() = default;

void TFormKeywordsuche::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window restored by the window system is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

bool TFormKeywordsuche::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->EditAbDatum && event->type() == QEvent::FocusOut)
        EditAbDatumExit();
    return QWidget::eventFilter(watched, event);
}

void TFormKeywordsuche::FormShow()
{
    const QString problem = database_.DBValid();
    // The stored values replace whatever was typed before the window closed.
    applySettings(database_.windowSettings());
    if (!problem.isEmpty()) {
        app_.dialogs.showMsg(problem);
        // Closed once the showing is complete: a window hidden inside its
        // own show event would stay on the screen.
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
        return;
    }
    database_.DBClose();
}

void TFormKeywordsuche::applySettings(const KeywordWindowSettings& settings)
{
    ui->EditAusgabeOrdner->setText(settings.EditAusgabeOrdner);
    ui->EditBilderordner->setText(settings.EditBilderordner);
    ui->EditOrdner->setText(settings.EditOrdner);
    ui->CheckUnterordner2->setChecked(settings.CheckUnterordner2);
    ui->CheckDuplikateVermeiden->setChecked(settings.CheckDuplikateVermeiden);
}

void TFormKeywordsuche::btnDBUpdateClick()
{
    UpdateInput input;
    input.Bilderordner = ui->EditBilderordner->text();
    input.Unterordner2 = ui->CheckUnterordner2->isChecked();
    input.DuplikateVermeiden = ui->CheckDuplikateVermeiden->isChecked();
    input.AbDatum = ui->EditAbDatum->text();
    input.Ordner = ui->EditOrdner->text();
    UpdateWindow window;
    window.setBilderordner = [this](const QString& folder) { ui->EditBilderordner->setText(folder); };
    window.setEnabled = [this](bool enabled) { setEnabled(enabled); };
    DBRecordErstellen(app_, database_, input, window);
}

void TFormKeywordsuche::btnQuellpfadClick()
{
    if (const auto folder = app_.dialogs.chooseFolder(ui->EditBilderordner->text()))
        ui->EditBilderordner->setText(*folder);
}

void TFormKeywordsuche::EditAbDatumExit()
{
    const QString text = ui->EditAbDatum->text();
    if (!text.isEmpty() && !AbDatum(text))
        app_.dialogs.showMsg(kDatumformatUnrichtig);
}

}  // namespace lumora
