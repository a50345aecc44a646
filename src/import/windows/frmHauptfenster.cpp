// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmHauptfenster.h"

#include "AppState.h"
#include "ErrorReport.h"
#include "GridSizing.h"
#include "Help.h"
#include "Helpers.h"
#include "ImportCheck.h"
#include "ImportRun.h"
#include "ImageLoader.h"
#include "Logs.h"
#include "MainGridColumns.h"
#include "MainGridDelegate.h"
#include "Marks.h"
#include "MetadataPanel.h"
#include "OperationGuard.h"
#include "PhotoGrid.h"
#include "ReadAhead.h"
#include "Roster.h"
#include "Settings.h"
#include "SourceScan.h"
#include "UserDialogs.h"
#include "WindowHelpers.h"
#include "frmErsteSchritte.h"
#include "frmFotoanzeige.h"
#include "frmInfo.h"
#include "frmReorg.h"
#include "frmSynchronisieren.h"
#include "frmThread.h"
#include "frmVoreinstellungen.h"
#include "frmkeywordsuche.h"
#include "frmnavigation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDrag>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>

namespace {
// A dragged grid row carries the current row number as decimal text under this type. The drop
// handlers work from the grid's current row, not from this payload.
const QString kRowMime = QStringLiteral("application/x-lumora-row");

// The picture boxes show an image centred, proportional and shrunk to fit.
void showPicture(QLabel* box, const QImage& image)
{
    // A null image, such as a photo not yet loaded, clears the box so the previous photo does not
    // stay on screen.
    if (image.isNull()) {
        box->clear();
        return;
    }
    // Scaling keeps the aspect ratio inside the box's current size. A 6000×4000 image in a 300×200
    // box comes out 300×200, and a 4000×6000 one about 133×200. After btnGross resizes a box, the
    // picture must be drawn again.
    box->setPixmap(
        QPixmap::fromImage(image.scaled(box->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
}  // namespace

// setupUi must run first because every later step uses its widgets. The event filters that
// connectHandlers installs reach only the children that exist at that point.
TForm1::TForm1(AppState& app, ReadAhead& readAhead, Roster& roster, QWidget* parent)
    : QWidget(parent), app_(app), readAhead_(readAhead), roster_(roster)
{
    setupUi(this);
    LoadLumoraResources();
    // The grid model reads app_.fileliste directly. Element 0 of that list is a header element, so
    // grid row 0 is later hidden and photos start at row 1.
    grid_ = std::make_unique<PhotoGrid>(QStringLiteral("StringGrid1"), app_.fileliste, MainGridColumns());
    StringGrid1->setModel(grid_.get());
    StringGrid1->setSelectionModel(grid_->selection());
    StringGrid1->verticalHeader()->hide();
    // The row height is the font height plus 6 pixels. For a font 14 pixels high, each row is 20
    // pixels.
    StringGrid1->verticalHeader()->setDefaultSectionSize(StringGrid1->fontMetrics().height() + 6);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Each column starts at the width given in its column definition. SG1CheckFiles later fits the
    // columns to the view's width.
    for (int c = 0; c < grid_->columnCount(); ++c)
        StringGrid1->setColumnWidth(c, grid_->column(c).width);
    delegate_ = new MainGridDelegate(*grid_, ListWarningLevel, this);
    StringGrid1->setItemDelegate(delegate_);
    SG2->horizontalHeader()->hide();
    SG2->verticalHeader()->hide();
    SG2->setColumnWidth(0, 168);
    SG2->setColumnWidth(1, 64);
    SGMark->horizontalHeader()->hide();
    SGMark->verticalHeader()->hide();
    SGMark->setColumnWidth(0, 100);
    SGMark->setColumnWidth(1, 100);
    // Until a scan fills the grid, only the landscape box is shown, and "Import" and "Vollbild"
    // stay off.
    ImageHoch->hide();
    btnImport->setEnabled(false);
    btnVollbild->setEnabled(false);
    // The next-number edit accepts digits only; an empty text also passes the validator.
    EditNaechsteNummer->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    connectHandlers();
    // An error of the creation handler is reported; the window still comes up.
    RunReported(app_.dialogs, [this] { FormCreate(); });
}

TForm1::~TForm1() = default;

// Wires buttons, edits, boxes, grid selection and the popup menu to their handlers, then installs
// the window as event filter for keys, focus, mouse and drag and drop.
void TForm1::connectHandlers()
{
    connect(btnQuellpfad, &QPushButton::clicked, this, &TForm1::btnQuellpfadClick);
    connect(btnZielpfad, &QPushButton::clicked, this, &TForm1::btnZielpfadClick);
    connect(btnVoreinstellungen, &QPushButton::clicked, this, &TForm1::btnVoreinstellungenClick);
    connect(btnVollbild, &QPushButton::clicked, this, &TForm1::btnVollbildClick);
    connect(btnReorg, &QPushButton::clicked, this, &TForm1::btnReorgClick);
    connect(ButtonSync, &QPushButton::clicked, this, &TForm1::ButtonSyncClick);
    connect(btnKeywordsuche, &QPushButton::clicked, this, &TForm1::btnKeywordsucheClick);
    connect(btnInfo, &QPushButton::clicked, this, &TForm1::btnInfoClick);
    connect(btnHilfe, &QPushButton::clicked, this, &TForm1::btnHilfeClick);
    connect(btnRefresh, &QPushButton::clicked, this, &TForm1::btnRefreshClick);
    connect(btnFilterLoeschen, &QPushButton::clicked, this, &TForm1::btnFilterLoeschenClick);
    connect(btnImport, &QPushButton::clicked, this, &TForm1::btnImportClick);
    connect(btnClose, &QPushButton::clicked, this, &TForm1::btnCloseClick);
    connect(btnGross, &QPushButton::clicked, this, &TForm1::btnGrossClick);
    connect(btnDoubleStep, &QPushButton::clicked, this, &TForm1::btnDoubleStepClick);
    connect(btnRefine, &QPushButton::clicked, this, &TForm1::btnRefineClick);

    // editingFinished can fire more than once for the same text. EditEditingDone compares against
    // EnteredText, which eventFilter records on FocusIn, and ignores unchanged text.
    for (QLineEdit* edit : {EditQuellpfad, EditZielpfad, EditPrefix, EditImportdatum, EditNaechsteNummer})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { EditEditingDone(edit); });

    // CheckUnterordner: scan without asking about marks.
    connect(CheckUnterordner, &QCheckBox::toggled, this, [this] { filelisteErstellen(); });
    // Turning the box off empties the metadata table. Turning it on fills the table only when the
    // grid has a photo row besides the header row.
    connect(CheckExifAnzeigen, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            SG2->setRowCount(0);
        else if (grid_->rowCount() > 1)
            fillMetadata(grid_->currentRow());
        StringGrid1->setFocus();
    });
    connect(CheckVorschauAnzeigen, &QCheckBox::toggled, this, [this] {
        BildAnzeigen(grid_->currentRow());
        StringGrid1->setFocus();
    });
    // Changing the marked-only box or the RAW/JPG/ALLE choice re-runs the check, so the warning
    // column and "Import" follow the new selection.
    for (QAbstractButton* box :
         std::initializer_list<QAbstractButton*>{CheckMarkierte, RadioRAW, RadioJPG, RadioALLE})
        connect(box, &QAbstractButton::toggled, this, [this] {
            SG1CheckFiles();
            StringGrid1->setFocus();
        });
    connect(CheckQuelleLoeschen, &QCheckBox::toggled, this, [this] { StringGrid1->setFocus(); });
    // The numbering mode decides whether the next-number edit is enabled, so that edit is updated
    // before the rescan. ReadRegistry blocks this signal while it sets the box.
    connect(ComboNummerierung, &QComboBox::currentTextChanged, this, [this] {
        DisableNummerierung();
        filelisteErstellen();
    });

    // Moving the current row, by key, mouse or setCurrentRow, goes through StringGrid1SelectCell.
    // That call redraws the preview and metadata and moves the read-ahead range.
    connect(grid_->selection(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { StringGrid1SelectCell(current.row()); });
    connect(StringGrid1, &QTableView::doubleClicked, this, [this] {
        if (btnVollbild->isEnabled())
            btnVollbildClick();
    });

    // Both open actions accept only rows 1 to lastIndex of the list FileListPointer points at. Row
    // 0 is the header element.
    popup_ = new QMenu(this);
    popup_->addAction(QStringLiteral("Verzeichnis im Explorer öffnen"), this, [this] {
        const int row = grid_->currentRow();
        if (row >= 1 && row <= app_.FileListPointer->lastIndex())
            app_.shell.showInFileManager((*app_.FileListPointer)[row].Path);
    });
    popup_->addAction(QStringLiteral("Mit Standardprogramm öffnen"), this, [this] {
        const int row = grid_->currentRow();
        if (row >= 1 && row <= app_.FileListPointer->lastIndex())
            app_.shell.openWithFileManager((*app_.FileListPointer)[row].Path);
    });
    popup_->addSeparator();
    // Marking goes through markShot, so the import flags are rechecked after each change.
    popup_->addAction(QStringLiteral("Markieren D (löschen)"), this,
                      [this] { markShot(QStringLiteral("D")); });
    popup_->addAction(QStringLiteral("Markieren M (kopieren)"), this,
                      [this] { markShot(QStringLiteral("M")); });
    popup_->addSeparator();
    // After marking every photo, the check runs again so the import does not use the flags from
    // before.
    popup_->addAction(QStringLiteral("Alle markieren D"), this, [this] {
        MarkAll(app_, QStringLiteral("D"));
        SG1CheckFiles();
    });
    popup_->addAction(QStringLiteral("Alle markieren M"), this, [this] {
        MarkAll(app_, QStringLiteral("M"));
        SG1CheckFiles();
    });

    // The counter table is hidden first and shown again only when the counters are visible. A
    // hidden result therefore never shows stale numbers.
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

    // The window sees every key first, and the edits report when they get
    // the focus; the grid's rows can be dragged onto the two filter edits.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    // Mouse presses and moves on the grid arrive on its viewport, which is the object eventFilter
    // checks for drag and the right-click menu.
    StringGrid1->viewport()->installEventFilter(this);
}

// ---- start, activation, close ----------------------------------------------

void TForm1::FormCreate()
{
    // The program works without its logs: the settings are still set up.
    RunReported(app_.dialogs, [this] {
        // Both logs are started inside one reported call. A failing log start is shown as a
        // message, and the setup below still runs.
        app_.logs.StartProgramLog();
        app_.logs.StartExifLog();
    });
    PlaceCenteredTopQuarter(*this);
    // firstrun's result goes to ReportUnreadableSettings, which gives the user one report of the
    // settings it could not read.
    ReportUnreadableSettings(app_.dialogs, app_.store, firstrun(app_.store, app_.settings, kVersionText));
    // The three photo lists exist with their header elements since the
    // program state was made.
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the window is shown again. shown_ makes FormShow run only on
    // the first one.
    if (shown_)
        return;
    shown_ = true;
    FormShow();
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only the change that makes this window active counts. Losing the activation does nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The logs are closed before the base class handles the close.
    FormClose();
    QWidget::closeEvent(event);
}

void TForm1::FormShow()
{
    setWindowTitle(QStringLiteral("Lumora Version ") + kVersionText);
    if (roster_.FormThread)
        roster_.FormThread->show();
    // init_all reads the settings and scans the source. It runs before the version check below, so
    // the grid is already filled when the settings window opens.
    init_all();

    const QString storedVersion = app_.settings.Version;
    // The stored version is rewritten only when the settings window reports acceptance. If the
    // user cancels, the message comes back on the next start. An empty stored version skips the
    // message.
    if (!storedVersion.isEmpty() && storedVersion != kVersionText) {
        app_.dialogs.showMsg(
            QStringLiteral("Sie arbeiten mit einer neuen Version. Bitte überpüfen Sie die Voreinstellungen "
                           "und speichern Sie diese."));
        if (app_.dialogs.runModal(*roster_.FormVoreinstellungen))
            app_.store.write(QStringLiteral("Version"), kVersionText);
    }
    // The first-steps window opens on every start unless the setting is exactly "N".
    if (app_.settings.Ersteschritte != u"N")
        app_.dialogs.runModal(*roster_.Form8);
}

void TForm1::FormActivate()
{
    // The progress window of a running scan or import takes and gives back
    // the activation; the operation finishes the list first.
    if (app_.OperationRunning)
        return;
    // Other windows point the read-ahead at their own list. Activation takes it back to this grid,
    // and preloading resumes around the current row when a photo row is selected.
    readAhead_.SwitchFilelistpointer(QStringLiteral("Form1"), grid_.get());
    if (grid_->currentRow() > 0)
        readAhead_.BildbereichVorlesen(grid_->currentRow());
    // The check runs again on activation because another window may have changed marks on
    // fileliste.
    SG1CheckFiles();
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
    QStringList unreadable;
    // When reading fails, the edits and boxes keep their present values and no unreadable-settings
    // report follows.
    if (!::ReadRegistry(app_.store, app_.settings, window, unreadable))
        return;
    EditQuellpfad->setText(window.EditQuellpfad);
    EditZielpfad->setText(window.EditZielpfad);
    // An empty stored prefix leaves the edit's current text in place.
    if (!window.EditPrefix.isEmpty())
        EditPrefix->setText(window.EditPrefix);
    {
        // The numbering box's own handler scans; the reader only sets it.
        const QSignalBlocker quiet(ComboNummerierung);
        // findText gives -1 for an unknown mode, and index -1 leaves no mode selected.
        ComboNummerierung->setCurrentIndex(ComboNummerierung->findText(window.ComboNummerierung));
    }
    // These boxes are not blocked: each one that changes runs its toggled handler. For example, a
    // changed RAW/JPG/ALLE choice runs SG1CheckFiles.
    CheckVorschauAnzeigen->setChecked(window.CheckVorschauAnzeigen);
    CheckExifAnzeigen->setChecked(window.CheckExifAnzeigen);
    CheckMarkierte->setChecked(window.CheckMarkierte);
    {
        // Setting the box must not start a scan.
        const QSignalBlocker quiet(CheckUnterordner);
        CheckUnterordner->setChecked(window.CheckUnterordner);
    }
    // A format other than RAW, JPG or ALLE leaves the radio buttons as they were.
    if (window.ImportFormat == u"RAW")
        RadioRAW->setChecked(true);
    else if (window.ImportFormat == u"JPG")
        RadioJPG->setChecked(true);
    else if (window.ImportFormat == u"ALLE")
        RadioALLE->setChecked(true);
    ReportUnreadableSettings(app_.dialogs, app_.store, unreadable);
}

void TForm1::DisableNummerierung()
{
    // Both the edit's text and whether it is enabled come from the numbering mode and the stored
    // next number.
    const NummerierungView numbering =
        ::DisableNummerierung(ComboNummerierung->currentText(), app_.settings.StoredNextNumber);
    EditNaechsteNummer->setText(numbering.NaechsteNummer);
    EditNaechsteNummer->setEnabled(numbering.enabled);
}

void TForm1::init_all()
{
    // The order matters. The settings must be read before the date format, the numbering and the
    // RAW extension list use them, and the extension list must be built before the scan sorts
    // files into JPG and RAW.
    ReadRegistry();
    EditImportdatum->setText(FormatImportDate(QDate::currentDate(), app_.settings.Datumformat));
    DisableNummerierung();
    BuildRawExtensionList(app_.settings);
    filelisteErstellen();
    // init_all runs again after the settings dialog, so the read-ahead thread is started only when
    // none exists.
    if (!readAhead_.hasThread())
        readAhead_.StartThread();
    if (roster_.FormFotoanzeige) {
        // The full view gets the background colour from the settings. setAutoFillBackground makes
        // the window paint with it.
        QPalette palette = roster_.FormFotoanzeige->palette();
        palette.setColor(QPalette::Window, app_.settings.Hintergrundfarbe);
        roster_.FormFotoanzeige->setPalette(palette);
        roster_.FormFotoanzeige->setAutoFillBackground(true);
    }
}

// ---- the list, its grid and the checks --------------------------------------

void TForm1::filelisteErstellen()
{
    const std::optional<ScanResult> result = scanSource();
    // The grid is filled only after a finished scan. nullopt means another operation was running
    // and nothing was scanned.
    if (result && result->fillGrid)
        FileListe_to_Stringrid();
}

std::optional<ScanResult> TForm1::scanSource()
{
    // While a scan, naming or import holds the guard, a second scan is refused with nullopt and
    // the grid stays unchanged.
    const OperationGuard running(app_);
    if (!running.entered())
        return std::nullopt;
    // These steps meet scanSource's precondition: empty grid, "Import" and "Vollbild" off, and
    // warning level "0".
    readAhead_.resetRange();
    grid_->setRowCount(1);
    btnImport->setEnabled(false);
    btnVollbild->setEnabled(false);
    ListWarningLevel = QStringLiteral("0");

    ScanInput input;
    input.Quellpfad = EditQuellpfad->text();
    input.Zielpfad = EditZielpfad->text();
    input.Prefix = EditPrefix->text();
    input.Unterordner = CheckUnterordner->isChecked();
    input.filter = filter_;
    ScanResult result = ::filelisteErstellen(app_, readAhead_, input);
    // Each edit is coloured from the check, even after a failed scan, so the user sees which field
    // stopped it.
    colourEdit(EditQuellpfad, result.eingabe.QuellpfadFalsch);
    colourEdit(EditZielpfad, result.eingabe.ZielpfadFalsch);
    colourEdit(EditPrefix, result.eingabe.PrefixLeer);
    switch (result.eingabe.focus) {
        case EingabeFeld::Quellpfad:
            EditQuellpfad->setFocus();
            break;
        case EingabeFeld::Zielpfad:
            EditZielpfad->setFocus();
            break;
        case EingabeFeld::Prefix:
            EditPrefix->setFocus();
            break;
        case EingabeFeld::Keines:
            break;
    }
    // After an input error the edit keeps the text the user typed. Otherwise it shows the path as
    // scanned, so "/media/card/" becomes "/media/card".
    if (result.end != ScanEnd::InputError)
        EditQuellpfad->setText(result.Quellpfad);
    return result;
}

void TForm1::FileListe_to_Stringrid()
{
    // scanSource's guard is released before this call, so this guard is taken afresh here.
    const OperationGuard running(app_);
    if (!running.entered())
        return;
    NamingInput input{EditZielpfad->text(), EditImportdatum->text(), EditPrefix->text(),
                      EditNaechsteNummer->text()};
    // NameAll computes the target names of every photo. On failure the grid is emptied and both
    // buttons are turned off.
    if (!NameAll(app_.fileliste, input, app_.settings, naming_, app_.dialogs)) {
        // The names of an earlier run no longer hold: the grid must not show
        // them, and nothing may be imported under them.
        grid_->setRowCount(1);
        btnImport->setEnabled(false);
        btnVollbild->setEnabled(false);
        return;
    }
    // The edit shows the target path as the naming left it in input.
    EditZielpfad->setText(input.Zielpfad);
    // The row count includes the header element, and that header row is hidden.
    grid_->setRowCount(app_.fileliste.count());
    StringGrid1->setRowHidden(0, true);
    btnVollbild->setEnabled(true);
    SG1CheckFiles();
    // With at least one photo, row 1 is selected and shown. The read-ahead is stopped and reset
    // before FileListPointer moves to fileliste, so it never preloads from the old list into the
    // new range.
    if (!app_.fileliste.isEmpty()) {
        grid_->setCurrentRow(1);
        BildAnzeigen(1);
        StringGrid1->setFocus();
        readAhead_.StopThread();
        readAhead_.resetRange();
        WriteLog(QStringLiteral("SG1.setfocus: FileListPointer := fileliste"));
        app_.FileListPointer = &app_.fileliste;
        readAhead_.BildbereichVorlesen(1);
    }
}

void TForm1::SG1CheckFiles()
{
    WriteLog(QStringLiteral("SG1.checkfiles: FileListPointer := fileliste"));
    // The thread is stopped only when FileListPointer points at another window's list. Rechecks on
    // fileliste leave a running preload alone.
    if (app_.FileListPointer != &app_.fileliste) {
        readAhead_.StopThread();
        app_.FileListPointer = &app_.fileliste;
    }
    // "Import" stays off while the check runs and takes the result's state afterwards.
    btnImport->setEnabled(false);
    const ImportSelection selection{CheckMarkierte->isChecked(), RadioRAW->isChecked(), RadioJPG->isChecked(),
                                    RadioALLE->isChecked()};
    const ImportCheckResult result = ::SG1CheckFiles(app_.fileliste, grid_->rowCount(), selection);
    const int warningColumn = ColumnByTitle(*grid_, kSpalteWarnung);
    // The loop starts at row 1 and stops at whichever is shorter, the grid or the warning list.
    for (int row = 1; row < grid_->rowCount() && row < static_cast<int>(result.Warnung.size()); ++row)
        grid_->setCell(warningColumn, row, result.Warnung[static_cast<std::size_t>(row)]);
    ListWarningLevel = result.ListWarningLevel;
    // The warning column's title colour follows the list's warning level.
    grid_->setTitleColour(warningColumn, WarningTitleColour(ListWarningLevel));
    grid_->refreshAll();
    btnImport->setEnabled(result.importEnabled);
    FitColumnsToWidth(*StringGrid1);
    StringGrid1->setFocus();
}

bool TForm1::Eingabefehler()
{
    // Drive errors stay silent for as long as quiet lives, which is the whole check.
    const SilenceDriveErrors quiet;
    const EingabeResult result =
        ::Eingabefehler({EditQuellpfad->text(), EditZielpfad->text(), EditPrefix->text()});
    colourEdit(EditQuellpfad, result.QuellpfadFalsch);
    colourEdit(EditZielpfad, result.ZielpfadFalsch);
    colourEdit(EditPrefix, result.PrefixLeer);
    // Of the three fields, only the prefix takes the focus here.
    if (result.focus == EingabeFeld::Prefix)
        EditPrefix->setFocus();
    return result.error;
}

void TForm1::colourEdit(QLineEdit* edit, bool bad)
{
    QPalette palette = edit->palette();
    // A field that is not bad gets the application's normal base colour back, which undoes an
    // earlier error colour.
    palette.setColor(QPalette::Base,
                     bad ? kEingabefehlerFarbe : QApplication::palette().color(QPalette::Base));
    edit->setPalette(palette);
}

// ---- preview and metadata ----------------------------------------------------

void TForm1::BildAnzeigen(int row)
{
    // The small preview is skipped while the full view is visible, and for row 0 or any row past
    // the list.
    if ((roster_.FormFotoanzeige && roster_.FormFotoanzeige->isVisible()) || row < 1 ||
        row > app_.fileliste.lastIndex())
        return;
    TBildrecord& e = app_.fileliste[row];
    const int o = e.Orientation;
    // The full preview is used for JPG files only and only when the box is checked. RAW files and
    // unchecked previews show the embedded thumbnail below.
    if (CheckVorschauAnzeigen->isChecked() && isJpg(e.Path)) {
        // The landscape box is cleared and readFoto is asked for the image. If the image is still
        // not loaded right after, the chosen box is cleared.
        if (!e.ImageLoaded) {
            ImageHoch->hide();
            ImageQuer->show();
            ImageQuer->clear();
            readAhead_.readFoto(row, QStringLiteral("BildAnzeingen"));
        }
        const QImage image = e.ImageLoaded ? e.Image : QImage();
        // Orientation 3, 6 or 8 selects the upright box. Any other value, such as 1 or 0, selects
        // the landscape box.
        if (o == 3 || o == 6 || o == 8) {
            ImageQuer->hide();
            ImageHoch->show();
            showPicture(ImageHoch, image);
        } else {
            ImageHoch->hide();
            ImageQuer->show();
            showPicture(ImageQuer, image);
        }
        return;
    }
    // The thumbnail is decoded from the stored bytes and turned by the orientation. Without a
    // valid thumbnail the box stays empty.
    ImageQuer->clear();
    if (e.ThumbValid) {
        ImageHoch->hide();
        ImageQuer->show();
        showPicture(
            ImageQuer,
            RotatePicture(QImage::fromData(e.Thumbnail.data(), static_cast<int>(e.Thumbnail.size())), o));
    }
}

void TForm1::fillMetadata(int row)
{
    SG2->clearContents();
    SG2->setRowCount(0);
    // Unlike BildAnzeigen, this checks the row against the list FileListPointer points at. Out of
    // range, the table keeps one empty row.
    if (row < 1 || row > app_.FileListPointer->lastIndex()) {
        SG2->setRowCount(1);
        return;
    }
    const auto rows = MetadataPanelRows((*app_.FileListPointer)[row]);
    // The table always keeps at least one row, even when no metadata rows come back.
    SG2->setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        SG2->setItem(i, 0, new QTableWidgetItem(rows[static_cast<std::size_t>(i)].first));
        SG2->setItem(i, 1, new QTableWidgetItem(rows[static_cast<std::size_t>(i)].second));
    }
    SG2->resizeColumnsToContents();
}

void TForm1::StringGrid1SelectCell(int row)
{
    BildAnzeigen(row);
    if (CheckExifAnzeigen->isChecked())
        fillMetadata(row);
    // Row 0 is the hidden header, so preloading starts only at a photo row.
    if (row > 0) {
        WriteLog(QStringLiteral("StringGrid1 select Cell"));
        readAhead_.BildbereichVorlesen(row);
    }
}

// ---- edits and buttons ---------------------------------------------------------

void TForm1::EditEditingDone(QLineEdit* edit)
{
    // The edit's text is unchanged since it got the focus, so nothing runs.
    if (edit->text() == EnteredText)
        return;
    if (edit == EditQuellpfad) {
        // A new source discards the marks, so the user confirms first. A refusal puts the former
        // text back.
        if (ConfirmMarksLost(app_, *grid_)) {
            EnteredText = edit->text();
            filelisteErstellen();
        } else {
            edit->setText(EnteredText);
        }
        return;
    }
    // Recording the text now makes a repeated editingFinished a no-op. Only the names are
    // recomputed here, not the list.
    EnteredText = edit->text();
    if (edit == EditPrefix)
        Eingabefehler();
    FileListe_to_Stringrid();
}

void TForm1::btnQuellpfadClick()
{
    if (!ConfirmMarksLost(app_, *grid_))
        return;
    const SilenceDriveErrors quiet;
    // The current text is recorded so that the scan runs only when a different folder comes back.
    EnteredText = EditQuellpfad->text();
    const auto folder = app_.dialogs.chooseFolder(EditQuellpfad->text());
    if (!folder)
        return;
    EditQuellpfad->setText(*folder);
    if (*folder != EnteredText)
        filelisteErstellen();
}

void TForm1::btnZielpfadClick()
{
    const SilenceDriveErrors quiet;
    const auto folder = app_.dialogs.chooseFolder(EditZielpfad->text());
    if (!folder)
        return;
    EditZielpfad->setText(*folder);
    // A new target changes only the names, so the list is not rescanned.
    FileListe_to_Stringrid();
}

void TForm1::btnVoreinstellungenClick()
{
    // New settings would change the rules of a scan under way.
    if (app_.OperationRunning || !ConfirmMarksLost(app_, *grid_))
        return;
    // Accepted settings may change the RAW extensions, the date format or the numbering, so
    // init_all rereads them and rescans.
    if (app_.dialogs.runModal(*roster_.FormVoreinstellungen))
        init_all();
}

void TForm1::btnVollbildClick()
{
    roster_.FormFotoanzeige->show();
    if (app_.settings.Navigation == u"anzeigen") {
        // NavigationWanted records that the navigation window was opened together with the full
        // view.
        NavigationWanted = true;
        roster_.FormNavigation->show();
    }
}

void TForm1::btnReorgClick()
{
    app_.dialogs.runModal(*roster_.FormReorg);
}

void TForm1::ButtonSyncClick()
{
    app_.dialogs.runModal(*roster_.FormSynchronisieren);
}

void TForm1::btnKeywordsucheClick()
{
    roster_.FormKeywordsuche->show();
}

void TForm1::btnInfoClick()
{
    app_.dialogs.runModal(*roster_.FormInfo);
}

void TForm1::btnHilfeClick()
{
    ShowHelp(app_.shell, QString());
}

void TForm1::btnRefreshClick()
{
    filelisteErstellen();
}

void TForm1::btnFilterLoeschenClick()
{
    if (!FilterLoeschen(filter_, [this] { return ConfirmMarksLost(app_, *grid_); }))
        return;
    EditFilterVon->clear();
    EditFilterBis->clear();
    filelisteErstellen();
}

void TForm1::EditFilterVonDragDrop()
{
    if (!FilterVonDrop(
            filter_, app_.fileliste, grid_->rowCount(), grid_->currentRow(),
            [this] { return ConfirmMarksLost(app_, *grid_); }, app_.dialogs))
        return;
    EditFilterVon->setText(filter_.Von);
    filelisteErstellen();
}

void TForm1::EditFilterBisDragDrop()
{
    if (!FilterBisDrop(
            filter_, app_.fileliste, grid_->rowCount(), grid_->currentRow(),
            [this] { return ConfirmMarksLost(app_, *grid_); }, app_.dialogs))
        return;
    EditFilterBis->setText(filter_.Bis);
    filelisteErstellen();
}

void TForm1::btnImportClick()
{
    ImportRunInput input;
    input.Zielpfad = EditZielpfad->text();
    input.Nummerierung = ComboNummerierung->currentText();
    input.QuelleLoeschen = CheckQuelleLoeschen->isChecked();
    input.gridRowCount = grid_->rowCount();
    // These callbacks let the import stop the read-ahead, lock the window and empty the grid
    // without reaching the widgets itself.
    ImportRunWindow window;
    window.StopThread = [this] { readAhead_.StopThread(); };
    window.disableImport = [this] { btnImport->setEnabled(false); };
    window.setEnabled = [this](bool enabled) { setEnabled(enabled); };
    window.clearGrid = [this] { grid_->setRowCount(1); };
    std::optional<ImportRunResult> run;
    {
        // The guard lives only in this block, so it is gone before filelisteErstellen below takes
        // its own.
        const OperationGuard running(app_);
        if (!running.entered())
            return;
        run = ::btnImportClick(app_, input, naming_, window);
    }
    const ImportRunResult& result = *run;
    // An empty level from the import leaves the current warning level and title colour unchanged.
    if (!result.ListWarningLevel.isEmpty()) {
        ListWarningLevel = result.ListWarningLevel;
        grid_->setTitleColour(ColumnByTitle(*grid_, kSpalteWarnung), WarningTitleColour(ListWarningLevel));
    }
    // After a stopped import the next-number edit keeps its text.
    if (result.end != ImportRunEnd::Stopped)
        EditNaechsteNummer->setText(result.NaechsteNummer);
    switch (result.end) {
        case ImportRunEnd::Stopped:
            break;
        case ImportRunEnd::Beenden:
            close();
            break;
        case ImportRunEnd::Weiter: {
            // The filter dates stay; without their edits they have no effect.
            filter_.Von.clear();
            filter_.Bis.clear();
            EditFilterVon->clear();
            EditFilterBis->clear();
            QPalette palette = EditNaechsteNummer->palette();
            // colourEdit never touches this edit, so this yellow base stays until something else
            // sets its palette.
            palette.setColor(QPalette::Base, QColor(215, 215, 0));
            EditNaechsteNummer->setPalette(palette);
            filelisteErstellen();
            break;
        }
    }
}

void TForm1::btnCloseClick()
{
    // The read-ahead is stopped before the window closes and its logs are shut.
    readAhead_.StopThread();
    close();
}

void TForm1::btnGrossClick()
{
    if (btnGross->text() == u"Gross") {
        // The large layout places the panel at 8 pixels from the left with a 750×500 box. The
        // small layout uses 560 pixels with a 300×200 box.
        Panel1->setGeometry(8, Panel1->y(), 770, 520);
        ImageQuer->resize(750, 500);
        btnGross->setText(QStringLiteral("Klein"));
        // Raising the enlarged panel lets it cover the widgets it now overlaps.
        Panel1->raise();
    } else {
        Panel1->setGeometry(560, Panel1->y(), 318, 215);
        ImageQuer->resize(300, 200);
        btnGross->setText(QStringLiteral("Gross"));
    }
    // showPicture scales to the box's size, so the picture is drawn again at the new size.
    BildAnzeigen(grid_->currentRow());
    StringGrid1->setFocus();
}

void TForm1::btnDoubleStepClick()
{
    if (btnDoubleStep->text() == u"DoubleStep") {
        // The mode lives in app_, where FormKeyDown reads it on each arrow key.
        app_.DoubleStepMode = true;
        btnDoubleStep->setText(QStringLiteral("SingleStep"));
    } else {
        app_.DoubleStepMode = false;
        btnDoubleStep->setText(QStringLiteral("DoubleStep"));
    }
    StringGrid1->setFocus();
}

void TForm1::btnRefineClick()
{
    app_.RefineMode = !app_.RefineMode;
    btnRefine->setText(app_.RefineMode ? QStringLiteral("Refine aktiv") : QStringLiteral("Refine"));
    // processEvents lets the new caption paint before the handler returns.
    QApplication::processEvents();
}

// ---- keys, mouse, drag and drop --------------------------------------------------

QString TForm1::helpTopicOf(const QWidget* focused) const
{
    // The table maps the focused control to its help topic. Both filter edits share the topic
    // "filter".
    const std::pair<const QWidget*, const char*> topics[] = {
        {EditQuellpfad, "quellpfad"},
        {EditZielpfad, "zielpfad"},
        {EditPrefix, "prefix"},
        {EditImportdatum, "importdatum"},
        {ComboNummerierung, "nummerierung"},
        {EditNaechsteNummer, "naechstenummer"},
        {EditFilterVon, "filter"},
        {EditFilterBis, "filter"},
        {CheckExifAnzeigen, "exifanzeigen"},
        {CheckVorschauAnzeigen, "vorschauanzeigen"},
        {CheckMarkierte, "markierte"},
        {CheckQuelleLoeschen, "quelleloeschen"},
        {CheckUnterordner, "unterordner"},
    };
    for (const auto& [control, topic] : topics)
        if (control == focused)
            return QString::fromLatin1(topic);
    // Any other control gets an empty topic, the same one the help button passes.
    return {};
}

bool TForm1::FormKeyDown(QKeyEvent* event)
{
    // F1 is handled for every watched widget, with the topic of whichever widget has the focus.
    if (event->key() == Qt::Key_F1) {
        ShowHelp(app_.shell, helpTopicOf(focusWidget()));
        return true;
    }
    const bool gridFocused = focusWidget() == StringGrid1;
    // Enter on the grid is always consumed. It opens the full view only when "Vollbild" is
    // enabled.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && gridFocused) {
        if (btnVollbild->isEnabled())
            btnVollbildClick();
        return true;
    }
    if (app_.DoubleStepMode && gridFocused && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        // One step here and the grid's own step make two rows per key press.
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        // This moves one row, and returning false lets the grid move another. With eleven rows
        // (ten photos), row 5 Down ends at 7. Row 10 Down is clamped to 10, and the grid's own
        // step then stays at the last row.
        const int row = std::clamp(grid_->currentRow() + step, 1, std::max(1, grid_->rowCount() - 1));
        grid_->setCurrentRow(row);
        return false;
    }
    return false;
}

void TForm1::StringGrid1KeyDown(QKeyEvent* event)
{
    switch (event->key()) {
        // Insert and M mark "M". Delete, D and L mark "D".
        case Qt::Key_Insert:
        case Qt::Key_M:
            markShot(QStringLiteral("M"));
            break;
        case Qt::Key_Delete:
        case Qt::Key_D:
        case Qt::Key_L:
            markShot(QStringLiteral("D"));
            break;
        default:
            break;
    }
}

void TForm1::markShot(const QString& letter)
{
    ToggleMark(app_, letter);
    // The import works on the flags of the last check: without a new one a
    // photo just marked "D" would still be imported.
    SG1CheckFiles();
}

void TForm1::StringGrid1MouseDown(QMouseEvent* event)
{
    // Only the right button opens the menu, and only when the grid has at least one photo row.
    if (event->button() != Qt::RightButton || grid_->rowCount() < 2)
        return;
    const QModelIndex at = StringGrid1->indexAt(event->position().toPoint());
    // The row under the cursor becomes current unless it is the header row, so the menu acts on
    // the clicked photo.
    if (at.isValid() && at.row() > 0)
        grid_->setCurrentRow(at.row());
    StringGrid1->setFocus();
    popup_->popup(event->globalPosition().toPoint());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Keys from every watched widget pass through FormKeyDown first. The mark keys apply
            // only to keys aimed at the grid itself.
            if (FormKeyDown(key))
                return true;
            if (watched == StringGrid1)
                StringGrid1KeyDown(key);
            break;
        }
        case QEvent::FocusIn:
            // The text at focus-in becomes the baseline that EditEditingDone compares against.
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                EnteredText = edit->text();
            break;
        case QEvent::MouseButtonPress:
            if (watched == StringGrid1->viewport()) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // The press position is stored as the start of a possible drag.
                dragStart_ = mouse->position().toPoint();
                StringGrid1MouseDown(mouse);
            }
            break;
        case QEvent::MouseMove:
            if (watched == StringGrid1->viewport()) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // A drag starts only with the left button held, a photo row current, and a move of
                // at least the platform's drag distance.
                if ((mouse->buttons() & Qt::LeftButton) && grid_->currentRow() > 0 &&
                    (mouse->position().toPoint() - dragStart_).manhattanLength() >=
                        QApplication::startDragDistance()) {
                    auto* drag = new QDrag(StringGrid1);
                    auto* mime = new QMimeData;
                    mime->setData(kRowMime, QByteArray::number(grid_->currentRow()));
                    drag->setMimeData(mime);
                    // exec runs until the drop ends. Returning true keeps this move from reaching
                    // the grid.
                    drag->exec(Qt::CopyAction);
                    return true;
                }
            }
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
            // Only the two filter edits accept a drag.
            if (watched == EditFilterVon || watched == EditFilterBis) {
                static_cast<QDropEvent*>(event)->acceptProposedAction();
                return true;
            }
            break;
        case QEvent::Drop:
            if (watched == EditFilterVon || watched == EditFilterBis) {
                static_cast<QDropEvent*>(event)->acceptProposedAction();
                // Each drop runs its filter handler. That handler asks about losing marks and
                // rescans when it accepts the row.
                if (watched == EditFilterVon)
                    EditFilterVonDragDrop();
                else
                    EditFilterBisDragDrop();
                return true;
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}
