// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmHauptfenster.h"

#include "AppState.h"
#include "Helpers.h"
#include "MainGridColumns.h"
#include "Marks.h"
#include "Naming.h"
#include "PhotoGrid.h"
#include "Roster.h"
#include "Settings.h"
#include "UserDialogs.h"
#include "WindowHelpers.h"
#include "frmErsteSchritte.h"
#include "frmFotoanzeige.h"
#include "frmVoreinstellungen.h"

#include <QCloseEvent>
#include <QDate>
#include <QHeaderView>

TForm1::TForm1(AppState& app, Roster& roster, QWidget* parent) : QWidget(parent), app_(app), roster_(roster)
{
    setupUi(this);
    grid_ = std::make_unique<PhotoGrid>(QStringLiteral("StringGrid1"), app_.fileliste, MainGridColumns());
    StringGrid1->setModel(grid_.get());
    StringGrid1->setSelectionModel(grid_->selection());
    StringGrid1->setRowHidden(0, true);
    StringGrid1->verticalHeader()->hide();
    for (int c = 0; c < grid_->columnCount(); ++c)
        StringGrid1->setColumnWidth(c, grid_->column(c).width);
    connect(&app_, &AppState::markCountersChanged, this, [this] {
        const MarkCounters& counters = app_.markCounters;
        SGMark->setVisible(false);
        if (!counters.visible)
            return;
        const auto setCell = [this](int column, int row, const QString& text) {
            SGMark->setItem(row, column, new QTableWidgetItem(text));
        };
        setCell(0, 0, QStringLiteral("Markiert (M)"));
        setCell(1, 0, QString::number(counters.marked));
        setCell(0, 1, QStringLiteral("Ausschluss (D)"));
        setCell(1, 1, QString::number(counters.excluded));
        SGMark->setVisible(true);
    });
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    app_.logs.StartProgramLog();
    app_.logs.StartExifLog();
    PlaceCenteredTopQuarter(*this);
    firstrun(app_.store, app_.settings, kVersionText);
    // The three photo lists exist with their header elements since the
    // program state was made.
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    FormShow();
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TForm1::FormShow()
{
    setWindowTitle(QStringLiteral("Lumora Version ") + kVersionText);
    if (roster_.FormThread)
        roster_.FormThread->show();
    init_all();

    const QString storedVersion = app_.settings.Version;
    if (!storedVersion.isEmpty() && storedVersion != kVersionText) {
        app_.dialogs.showMsg(QStringLiteral(
            "Sie arbeiten mit einer neuen Version. Bitte überpüfen Sie die Voreinstellungen und speichern Sie diese."));
        if (app_.dialogs.runModal(*roster_.FormVoreinstellungen))
            app_.store.write(QStringLiteral("Version"), kVersionText);
    }
    if (app_.settings.Ersteschritte != u"N")
        app_.dialogs.runModal(*roster_.Form8);
}

void TForm1::FormActivate()
{
    app_.FileListPointer = &app_.fileliste;
    app_.activeGrid = grid_.get();
    StringGrid1->setFocus();
    UpdateMarkCounters(app_);
}

void TForm1::FormClose()
{
    WriteLog(QStringLiteral("******************************************************** closeform1"));
    app_.logs.CloseExifLog();
    app_.logs.CloseProgramLog();
}

void TForm1::ReadRegistry()
{
    MainWindowSettings window;
    if (!::ReadRegistry(app_.store, app_.settings, window))
        return;
    EditQuellpfad->setText(window.EditQuellpfad);
    EditZielpfad->setText(window.EditZielpfad);
    if (!window.EditPrefix.isEmpty())
        EditPrefix->setText(window.EditPrefix);
    ComboNummerierung->setCurrentText(window.ComboNummerierung);
    CheckVorschauAnzeigen->setChecked(window.CheckVorschauAnzeigen);
    CheckExifAnzeigen->setChecked(window.CheckExifAnzeigen);
    CheckMarkierte->setChecked(window.CheckMarkierte);
    {
        // Setting the box must not start a scan.
        const QSignalBlocker quiet(CheckUnterordner);
        CheckUnterordner->setChecked(window.CheckUnterordner);
    }
    if (window.ImportFormat == u"RAW")
        RadioRAW->setChecked(true);
    else if (window.ImportFormat == u"JPG")
        RadioJPG->setChecked(true);
    else if (window.ImportFormat == u"ALLE")
        RadioALLE->setChecked(true);
}

void TForm1::init_all()
{
    ReadRegistry();
    EditImportdatum->setText(FormatImportDate(QDate::currentDate(), app_.settings.Datumformat));
    const NummerierungView numbering =
        DisableNummerierung(ComboNummerierung->currentText(), app_.settings.StoredNextNumber);
    EditNaechsteNummer->setText(numbering.NaechsteNummer);
    EditNaechsteNummer->setEnabled(numbering.enabled);
    BuildRawExtensionList(app_.settings);
    if (roster_.FormFotoanzeige) {
        QPalette palette = roster_.FormFotoanzeige->palette();
        palette.setColor(QPalette::Window, app_.settings.Hintergrundfarbe);
        roster_.FormFotoanzeige->setPalette(palette);
        roster_.FormFotoanzeige->setAutoFillBackground(true);
    }
}
