// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmHauptfenster.h"
#include "ui_frmHauptfenster.h"

#include "AppState.h"
#include "CoreTexts.h"
#include "ErrorReport.h"
#include "GridSizing.h"
#include "Help.h"
#include "Helpers.h"
#include "ImportCheck.h"
#include "ImportRecord.h"
#include "ImportRun.h"
#include "ImageLoader.h"
#include "Logs.h"
#include "MainGridColumns.h"
#include "MainGridDelegate.h"
#include "Marks.h"
#include "PhotoPopupMenu.h"
#include "MetadataGrid.h"
#include "OperationGuard.h"
#include "PhotoGrid.h"
#include "PreviewDecoder.h"
#include "RawThumbnail.h"
#include "ReadAhead.h"
#include "Settings.h"
#include "SourceScan.h"
#include "UserDialogs.h"
#include "WindowHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDrag>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>

#include <utility>
#include <vector>

namespace lumora {

namespace {
// The main window scans a source folder into the program's file list, shows that list in a photo
// grid with a preview and a metadata panel, checks and names the photos for import and runs the
// import; what other windows do is asked for by emitting signals. Scanning, naming and importing
// each run under an OperationGuard on the shared AppState, so one started while another is under
// way returns without acting. After a scan, FileListe_to_Stringrid names the rows and
// SG1CheckFiles writes the warning column and decides whether import is allowed; changes of marks,
// filters and paths go back through these two. An event filter on the children routes keys, focus,
// mouse presses, drags and resizes to the handlers. kRowMime is the type under which a grid row
// number is dragged.
const QString kRowMime = QStringLiteral("application/x-lumora-row");

// Switches controls off for as long as it lives, then gives each back its
// own state (a control that was off before stays off).
class DisabledWhile {
public:
    // WA_ForceDisabled is set only by a setEnabled(false) on the control itself, not by a disabled
    // parent, so a control that is off only through its parent counts as on and gets
    // setEnabled(true) back.
    explicit DisabledWhile(std::initializer_list<QWidget*> controls)
    {
        for (QWidget* control : controls) {
            wasOn_.emplace_back(control, !control->testAttribute(Qt::WA_ForceDisabled));
            control->setEnabled(false);
        }
    }
    // Gives each control back the state recorded for it, in the order they were passed; the
    // controls must still exist when this runs.
    ~DisabledWhile()
    {
        for (const auto& [control, on] : wasOn_)
            control->setEnabled(on);
    }
    // Not copyable: a copy would restore the same controls a second time.
    DisabledWhile(const DisabledWhile&) = delete;
    DisabledWhile& operator=(const DisabledWhile&) = delete;

private:
    // Each control with whether it was on by itself when this was made.
    std::vector<std::pair<QWidget*, bool>> wasOn_;
};

}  // namespace

// The grid model is built over app_.fileliste before the view gets it, the controls are sized and
// the handlers connected, and only then does the creation handler run, so it finds a complete
// window.
TForm1::TForm1(AppState& app, ReadAhead& readAhead, ImportRecord& record)
    : app_(app), readAhead_(readAhead), record_(record)
{
    ui = std::make_unique<Ui::TForm1>();
    ui->setupUi(this);
    LoadLumoraResources();
    // The model reads its rows straight from app_.fileliste; its row count is set apart from the
    // list, in FileListe_to_Stringrid and emptyGrid.
    grid_ = std::make_unique<PhotoGrid>(QStringLiteral("StringGrid1"), app_.fileliste, MainGridColumns());
    ui->StringGrid1->setModel(grid_.get());
    // The view uses the model's own selection model, so the model's current row and the view's
    // cursor are the same.
    ui->StringGrid1->setSelectionModel(grid_->selection());
    ui->StringGrid1->verticalHeader()->hide();
    // Row 0 holds the titles, which the header shows: hidden from the start,
    // so that the empty grid before any scan offers no row to select.
    ui->StringGrid1->setRowHidden(0, true);
    // Row height is the font height plus 6 pixels: a 16-pixel font gives 22-pixel rows.
    ui->StringGrid1->verticalHeader()->setDefaultSectionSize(ui->StringGrid1->fontMetrics().height() + 6);
    ui->StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < grid_->columnCount(); ++c)
        ui->StringGrid1->setColumnWidth(c, grid_->column(c).width);
    // The delegate keeps a reference to ListWarningLevel, so a new level assigned later shows at
    // the next repaint without a new delegate.
    delegate_ = new MainGridDelegate(*grid_, ListWarningLevel, this);
    ui->StringGrid1->setItemDelegate(delegate_);
    ui->SG2->horizontalHeader()->hide();
    ui->SG2->verticalHeader()->hide();
    ui->SG2->setColumnWidth(0, 168);
    ui->SG2->setColumnWidth(1, 64);
    ui->SGMark->horizontalHeader()->hide();
    ui->SGMark->verticalHeader()->hide();
    // The fixed size below is the sum of the column widths and row heights plus the frame on both
    // sides: two 100-pixel columns and a 1-pixel frame give 202 pixels across.
    ui->SGMark->setColumnWidth(0, 100);
    ui->SGMark->setColumnWidth(1, 100);
    // The mark counter shows both its rows whole, and keeps its room while
    // hidden so that the grid does not jump when it appears.
    ui->SGMark->setFixedSize(ui->SGMark->horizontalHeader()->length() + 2 * ui->SGMark->frameWidth(),
                             ui->SGMark->verticalHeader()->length() + 2 * ui->SGMark->frameWidth());
    QSizePolicy markPolicy = ui->SGMark->sizePolicy();
    markPolicy.setRetainSizeWhenHidden(true);
    ui->SGMark->setSizePolicy(markPolicy);
    // A larger window gives a third of its extra height to the preview and
    // the metadata, the rest to the photo grid.
    ui->Teiler->setStretchFactor(0, 1);
    ui->Teiler->setStretchFactor(1, 2);
    // At the start the wide preview box shows and the upright one is hidden; import and
    // full-screen view stay off until a list has been named into the grid.
    ui->ImageHoch->hide();
    ui->btnImport->setEnabled(false);
    ui->btnVollbild->setEnabled(false);
    // Only digits may be typed; the empty text is accepted too.
    ui->EditNaechsteNummer->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    // A RAW file's embedded picture takes a tenth of a second and more to
    // decode: off the window's thread, or the arrow keys in the grid stall.
    rawPreview_ = new PreviewDecoder(
        [](const QString& path) {
            // The lambda captures nothing, so on the decoder's thread it reaches no state of the
            // window; it returns the embedded picture turned by the file's orientation.
            const RawThumbnail raw = DecodeRawThumbnail(path);
            return RotatePicture(raw.picture, raw.orientation);
        },
        this);
    rawPreview_->setObjectName(QStringLiteral("rawPreviewDecoder"));
    // The decoded path is not compared with the current row; BildAnzeigen and emptyGrid cancel the
    // pending request before they move on. While the full-screen viewer is shown the picture is
    // dropped.
    connect(rawPreview_, &PreviewDecoder::decoded, this, [this](const QString&, const QImage& picture) {
        if (viewerShown_)
            return;
        ui->ImageHoch->hide();
        ui->ImageQuer->show();
        showPicture(ui->ImageQuer, picture);
    });
    // The handlers are connected before the creation handler runs, so settings it applies already
    // reach them.
    connectHandlers();
    // An error of the creation handler is reported; the window still comes up.
    RunReported(app_.dialogs, [this] { FormCreate(); });
}

TForm1::~TForm1() = default;

bool TForm1::previewWanted() const
{
    return ui->CheckVorschauAnzeigen->isChecked();
}

// Called once, from the constructor; a second call would connect every handler twice.
void TForm1::connectHandlers()
{
    connect(ui->btnQuellpfad, &QPushButton::clicked, this, &TForm1::btnQuellpfadClick);
    connect(ui->btnZielpfad, &QPushButton::clicked, this, &TForm1::btnZielpfadClick);
    connect(ui->btnSicherungspfad, &QPushButton::clicked, this, &TForm1::btnSicherungspfadClick);
    connect(ui->btnVoreinstellungen, &QPushButton::clicked, this, &TForm1::btnVoreinstellungenClick);
    connect(ui->btnVollbild, &QPushButton::clicked, this, &TForm1::btnVollbildClick);
    connect(ui->btnReorg, &QPushButton::clicked, this, &TForm1::btnReorgClick);
    connect(ui->ButtonSync, &QPushButton::clicked, this, &TForm1::ButtonSyncClick);
    connect(ui->btnKeywordsuche, &QPushButton::clicked, this, &TForm1::btnKeywordsucheClick);
    connect(ui->btnInfo, &QPushButton::clicked, this, &TForm1::btnInfoClick);
    connect(ui->btnHilfe, &QPushButton::clicked, this, &TForm1::btnHilfeClick);
    connect(ui->btnRefresh, &QPushButton::clicked, this, &TForm1::btnRefreshClick);
    connect(ui->btnFilterLoeschen, &QPushButton::clicked, this, &TForm1::btnFilterLoeschenClick);
    connect(ui->btnImport, &QPushButton::clicked, this, &TForm1::btnImportClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &TForm1::btnCloseClick);
    connect(ui->btnGross, &QPushButton::clicked, this, &TForm1::btnGrossClick);
    connect(ui->btnDoubleStep, &QPushButton::clicked, this, &TForm1::btnDoubleStepClick);
    connect(ui->btnRefine, &QPushButton::clicked, this, &TForm1::btnRefineClick);

    // EnteredText is taken when an edit gets the focus, so EditEditingDone can tell whether the
    // text changed while it was edited.
    for (QLineEdit* edit : {ui->EditQuellpfad, ui->EditZielpfad, ui->EditSicherungspfad, ui->EditPrefix,
                            ui->EditImportdatum, ui->EditNaechsteNummer})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { EditEditingDone(edit); });

    // CheckUnterordner: scan without asking about marks.
    connect(ui->CheckUnterordner, &QCheckBox::toggled, this, [this] { filelisteErstellen(); });
    // Off empties the metadata panel; on refills it only when the grid has rows beyond the title
    // row.
    connect(ui->CheckExifAnzeigen, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            ui->SG2->setRowCount(0);
        else if (grid_->rowCount() > 1)
            fillMetadata(grid_->currentRow());
        ui->StringGrid1->setFocus();
    });
    connect(ui->CheckVorschauAnzeigen, &QCheckBox::toggled, this, [this] {
        BildAnzeigen(grid_->currentRow());
        ui->StringGrid1->setFocus();
    });
    // Connected after the lambda above on the same signal, so the preview is redrawn before
    // previewChoiceChanged is emitted.
    connect(ui->CheckVorschauAnzeigen, &QCheckBox::toggled, this, &TForm1::previewChoiceChanged);
    // A change in what is selected for import needs a new import check, which rewrites the
    // warnings and the import button's state.
    for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{
             ui->CheckMarkierte, ui->RadioRAW, ui->RadioJPG, ui->RadioALLE, ui->CheckBereitsImportierte})
        connect(box, &QAbstractButton::toggled, this, [this] {
            SG1CheckFiles();
            ui->StringGrid1->setFocus();
        });
    connect(ui->CheckQuelleLoeschen, &QCheckBox::toggled, this, [this] { ui->StringGrid1->setFocus(); });
    // The next-number edit is set for the new numbering mode before the rescan, which names the
    // rows from it.
    connect(ui->ComboNummerierung, &QComboBox::currentTextChanged, this, [this] {
        DisableNummerierung();
        filelisteErstellen();
    });

    // Each move of the grid's cursor redraws the preview and metadata and moves the read-ahead
    // range.
    connect(grid_->selection(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { StringGrid1SelectCell(current.row()); });
    // The full-screen view is off until a list has been named, so a double click on an empty grid
    // does nothing.
    connect(ui->StringGrid1, &QTableView::doubleClicked, this, [this] {
        if (ui->btnVollbild->isEnabled())
            btnVollbildClick();
    });

    // The menu's callback reruns the import check after the menu has changed what it acts on.
    popup_ = new PhotoPopupMenu(app_, this, [this] { SG1CheckFiles(); });

    // The counter is hidden first, so counters that are not visible leave it hidden; each update
    // puts new items into the four cells.
    connect(&app_, &AppState::markCountersChanged, this, [this] {
        const MarkCounters& counters = app_.markCounters;
        ui->SGMark->setVisible(false);
        if (!counters.visible)
            return;
        const auto setCell = [this](int column, int row, const QString& text) {
            ui->SGMark->setItem(row, column, new QTableWidgetItem(text));
        };
        setCell(0, 0, QStringLiteral("Markiert (M)"));
        setCell(1, 0, QString::number(counters.marked));
        setCell(0, 1, QStringLiteral("Ausschluss (D)"));
        setCell(1, 1, QString::number(counters.excluded));
        ui->SGMark->setVisible(true);
    });

    // The window sees every key first, and the edits report when they get
    // the focus; the grid's rows can be dragged onto the two filter edits.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    // The filter goes on the children that exist at this point; the viewport, on which the grid's
    // mouse and resize events arrive, is named again here.
    ui->StringGrid1->viewport()->installEventFilter(this);
}

// ---- start, activation, close ----------------------------------------------

void TForm1::FormCreate()
{
    // The program works without its logs: the settings are still set up.
    RunReported(app_.dialogs, [this] {
        // Both logs are started in one guarded call: an error in the first is reported and the
        // second is then not started.
        app_.logs.StartProgramLog();
        app_.logs.StartExifLog();
    });
    PlaceCenteredTopQuarter(*this);
    // firstrun's result is the list of unreadable settings to report; ReadRegistry reports with
    // the same unreadableReported_ flag.
    ReportUnreadableSettings(app_.dialogs, app_.store,
                             firstrun(app_.store, app_.settings, core::kVersionText), unreadableReported_);
    // The three photo lists exist with their header elements since the
    // program state was made.
}

// Only the first showing runs FormShow, which reads the settings and scans; showing the window
// again after it was hidden changes nothing.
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
    // Runs on each activation, not on deactivation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// FormClose runs on every close of the window, whether from the close button or from close() in
// btnCloseClick and after an import.
void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TForm1::FormShow()
{
    setWindowTitle(QStringLiteral("Lumora Version ") + core::kVersionText);
    // The thread window is asked for before init_all starts the read-ahead thread and scans.
    emit threadWindowRequested();
    init_all();

    const QString storedVersion = app_.settings.Version;
    // An empty stored version, as at a first start, gives no message. The stored version stays old
    // until newVersionReviewed writes the current one, so the message comes at each start until
    // then.
    if (!storedVersion.isEmpty() && storedVersion != core::kVersionText) {
        app_.dialogs.showMsg(
            QStringLiteral("Sie arbeiten mit einer neuen Version. Bitte überpüfen Sie die Voreinstellungen "
                           "und speichern Sie diese."));
        emit newVersionSettingsRequested();
    }
    if (app_.settings.ShowFirstSteps)
        emit firstStepsRequested();
}

void TForm1::newVersionReviewed()
{
    app_.store.write(QStringLiteral("Version"), core::kVersionText);
}

// Another window may have bound another list in the meantime: the read-ahead is pointed back at
// this window's list and grid, and the check rebinds the list as active.
void TForm1::FormActivate()
{
    // The progress window of a running scan or import takes and gives back
    // the activation; the operation finishes the list first.
    if (app_.OperationRunning)
        return;
    readAhead_.SwitchFilelistpointer(app_.fileliste, grid_.get());
    // Row 0 holds the titles, so there is no range to read ahead for it.
    if (grid_->currentRow() > 0)
        readAhead_.BildbereichVorlesen(grid_->currentRow());
    SG1CheckFiles();
    ui->StringGrid1->setFocus();
    UpdateMarkCounters(app_);
}

void TForm1::FormClose()
{
    // The two logs close in the reverse order of their start in FormCreate.
    WriteLog(QStringLiteral("******************************************************** closeform1"));
    app_.logs.CloseExifLog();
    app_.logs.CloseProgramLog();
}

void TForm1::ReadRegistry()
{
    MainWindowSettings window;
    QStringList unreadable;
    // When the settings cannot be read, the controls keep what they show; the unreadable ones are
    // not reported on that path.
    if (!readMainWindowSettings(app_.store, app_.settings, window, unreadable))
        return;
    ui->EditQuellpfad->setText(window.EditQuellpfad);
    ui->EditZielpfad->setText(window.EditZielpfad);
    ui->EditSicherungspfad->setText(window.EditSicherungspfad);
    // An empty stored prefix keeps the edit's text as it stands.
    if (!window.EditPrefix.isEmpty())
        ui->EditPrefix->setText(window.EditPrefix);
    {
        // The numbering box's own handler scans; the reader only sets it.
        const QSignalBlocker quiet(ui->ComboNummerierung);
        // A stored text that is not in the box makes findText return -1, and index -1 leaves the
        // box with nothing chosen.
        ui->ComboNummerierung->setCurrentIndex(ui->ComboNummerierung->findText(window.ComboNummerierung));
    }
    // Unlike the two blocked boxes, these run their toggled handlers when the stored value
    // differs, on the grid as it is before init_all scans.
    ui->CheckVorschauAnzeigen->setChecked(window.CheckVorschauAnzeigen);
    ui->CheckExifAnzeigen->setChecked(window.CheckExifAnzeigen);
    ui->CheckMarkierte->setChecked(window.CheckMarkierte);
    ui->CheckBereitsImportierte->setChecked(window.CheckBereitsImportierte);
    {
        // Setting the box must not start a scan.
        const QSignalBlocker quiet(ui->CheckUnterordner);
        ui->CheckUnterordner->setChecked(window.CheckUnterordner);
    }
    switch (window.ImportFormat) {
        case ImportFormatChoice::Raw:
            ui->RadioRAW->setChecked(true);
            break;
        case ImportFormatChoice::Jpg:
            ui->RadioJPG->setChecked(true);
            break;
        case ImportFormatChoice::All:
            ui->RadioALLE->setChecked(true);
            break;
        // No stored format leaves the radio buttons as they are.
        case ImportFormatChoice::None:
            break;
    }
    ReportUnreadableSettings(app_.dialogs, app_.store, unreadable, unreadableReported_);
}

void TForm1::DisableNummerierung()
{
    // The edit's text and whether it can be edited follow from the numbering mode and the stored
    // next number.
    const NummerierungView numbering =
        numberingView(numberingModeOf(ui->ComboNummerierung->currentText()), app_.settings.StoredNextNumber);
    ui->EditNaechsteNummer->setText(numbering.NaechsteNummer);
    ui->EditNaechsteNummer->setEnabled(numbering.enabled);
}

// The settings are read first, so the date, the numbering, the RAW extensions and the scan use
// them; the read-ahead thread is started only once, and settingsApplied is emitted after the first
// scan.
void TForm1::init_all()
{
    ReadRegistry();
    ui->EditImportdatum->setText(FormatImportDate(QDate::currentDate(), app_.settings.Datumformat));
    DisableNummerierung();
    BuildRawExtensionList(app_.settings);
    filelisteErstellen();
    if (!readAhead_.hasThread())
        readAhead_.StartThread();
    emit settingsApplied();
}

// ---- the list, its grid and the checks --------------------------------------

void TForm1::filelisteErstellen()
{
    // An empty result means another operation was running; the grid is named only when the scan
    // says so.
    const std::optional<ScanResult> result = scanIntoList();
    if (result && result->fillGrid)
        FileListe_to_Stringrid();
}

std::optional<ScanResult> TForm1::scanIntoList()
{
    // The guard is a local, so it ends when this returns, before filelisteErstellen names the list
    // under a guard of its own.
    const OperationGuard running(app_);
    if (!running.entered())
        return std::nullopt;
    readAhead_.resetRange();
    // The grid drops to its title row before the list is rebuilt under it, and the warning level
    // starts again from None.
    emptyGrid();
    ListWarningLevel = WarnLevel::None;

    ScanInput input;
    input.Quellpfad = ui->EditQuellpfad->text();
    input.Zielpfad = ui->EditZielpfad->text();
    input.Prefix = ui->EditPrefix->text();
    input.Unterordner = ui->CheckUnterordner->isChecked();
    // The scan gets the filter dates the window holds now.
    input.filter = filter_;
    input.Sicherungspfad = ui->EditSicherungspfad->text();
    // The scan lets events through for its progress window. A folder chosen
    // or a box ticked meanwhile would start no scan of its own (the guard
    // above), so the list would disagree with what the window shows: the
    // controls that start a scan are off until it ends.
    ScanResult result = [&] {
        // This guard lives only inside the lambda, so the controls are on again before the scan's
        // results are shown below.
        const DisabledWhile scanning{ui->EditQuellpfad, ui->btnQuellpfad,      ui->CheckUnterordner,
                                     ui->btnRefresh,    ui->ComboNummerierung, ui->EditFilterVon,
                                     ui->EditFilterBis, ui->btnFilterLoeschen, ui->btnVoreinstellungen};
        return scanSource(app_, input);
    }();
    // Only a scan that ends as Done has the list marked against the record of imports.
    if (result.end == ScanEnd::Done)
        record_.markImported(app_.fileliste);
    // Each edit shows the scan's verdict on it, so an error of the last scan is cleared when it no
    // longer holds.
    ShowInputError(*ui->EditQuellpfad, result.eingabe.QuellpfadFalsch);
    ShowInputError(*ui->EditZielpfad, result.eingabe.ZielpfadFalsch);
    ShowInputError(*ui->EditSicherungspfad, result.eingabe.SicherungspfadFalsch);
    ShowInputError(*ui->EditPrefix, result.eingabe.PrefixLeer);
    switch (result.eingabe.focus) {
        case EingabeFeld::Quellpfad:
            ui->EditQuellpfad->setFocus();
            break;
        case EingabeFeld::Zielpfad:
            ui->EditZielpfad->setFocus();
            break;
        case EingabeFeld::Sicherungspfad:
            ui->EditSicherungspfad->setFocus();
            break;
        case EingabeFeld::Prefix:
            ui->EditPrefix->setFocus();
            break;
        case EingabeFeld::Keines:
            break;
    }
    // After an input error the source edit keeps what the user typed; otherwise it shows the path
    // the scan reports.
    if (result.end != ScanEnd::InputError)
        ui->EditQuellpfad->setText(result.Quellpfad);
    return result;
}

// Names every photo in the list, sizes the grid to it and checks it for import; selects and
// previews the first photo.
void TForm1::FileListe_to_Stringrid()
{
    const OperationGuard running(app_);
    if (!running.entered())
        return;
    NamingInput input{ui->EditZielpfad->text(), ui->EditImportdatum->text(), ui->EditPrefix->text(),
                      ui->EditNaechsteNummer->text()};
    // NameAll may change the target path in input; the edit then shows the path as NameAll left
    // it.
    if (!NameAll(app_.fileliste, input, app_.settings, naming_, app_.dialogs)) {
        // The names of an earlier run no longer hold: the grid must not show
        // them, and nothing may be imported under them.
        emptyGrid();
        return;
    }
    ui->EditZielpfad->setText(input.Zielpfad);
    // The list holds a header element at index 0, so its count is also the grid's row count with
    // the title row.
    grid_->setRowCount(app_.fileliste.count());
    ui->btnVollbild->setEnabled(true);
    SG1CheckFiles();
    // For a list with photos, row 1 becomes current and is shown, the list is bound as active, and
    // reading ahead starts again from row 1.
    if (!app_.fileliste.isEmpty()) {
        grid_->setCurrentRow(1);
        BildAnzeigen(1);
        ui->StringGrid1->setFocus();
        app_.bindActiveList(app_.fileliste);
        readAhead_.resetRange();
        WriteLog(QStringLiteral("SG1.setfocus: FileListPointer := fileliste"));
        readAhead_.BildbereichVorlesen(1);
    }
}

// Binds this window's list as the active one, switches import off while checking, then writes the
// warnings, the warning level and the import button's state from the check.
void TForm1::SG1CheckFiles()
{
    WriteLog(QStringLiteral("SG1.checkfiles: FileListPointer := fileliste"));
    if (&app_.activeList() != &app_.fileliste)
        app_.bindActiveList(app_.fileliste);
    ui->btnImport->setEnabled(false);
    const ImportSelection selection{ui->CheckMarkierte->isChecked(), ui->RadioRAW->isChecked(),
                                    ui->RadioJPG->isChecked(), ui->RadioALLE->isChecked(),
                                    ui->CheckBereitsImportierte->isChecked()};
    const ImportCheckResult result = checkImport(app_.fileliste, grid_->rowCount(), selection, importRoots());
    const int warningColumn = ColumnByTitle(*grid_, import::kSpalteWarnung);
    // Rows are written only where both the grid and the result have them: 5 grid rows and 3
    // warnings write rows 1 and 2.
    for (int row = 1; row < grid_->rowCount() && row < static_cast<int>(result.Warnung.size()); ++row)
        grid_->setCell(warningColumn, row, result.Warnung[static_cast<std::size_t>(row)]);
    // Set before refreshAll, so the repaint already uses the new level in the delegate and in the
    // title colour.
    ListWarningLevel = result.ListWarningLevel;
    grid_->setTitleColour(warningColumn, WarningTitleColour(ListWarningLevel));
    grid_->refreshAll();
    ui->btnImport->setEnabled(result.importEnabled);
    FitColumnsToWidth(*ui->StringGrid1);
    ui->StringGrid1->setFocus();
}

bool TForm1::Eingabefehler()
{
    const SilenceDriveErrors quiet;
    // Checks the four inputs with drive errors silenced and shows each verdict in its edit; the
    // focus moves only for an empty prefix.
    const EingabeResult result = checkInput({ui->EditQuellpfad->text(), ui->EditZielpfad->text(),
                                             ui->EditPrefix->text(), ui->EditSicherungspfad->text()});
    ShowInputError(*ui->EditQuellpfad, result.QuellpfadFalsch);
    ShowInputError(*ui->EditZielpfad, result.ZielpfadFalsch);
    ShowInputError(*ui->EditSicherungspfad, result.SicherungspfadFalsch);
    ShowInputError(*ui->EditPrefix, result.PrefixLeer);
    if (result.focus == EingabeFeld::Prefix)
        ui->EditPrefix->setFocus();
    // True when any input is in error.
    return result.error;
}

ImportRoots TForm1::importRoots() const
{
    return {ui->EditZielpfad->text(), ui->EditSicherungspfad->text()};
}

// ---- preview and metadata ----------------------------------------------------

void TForm1::emptyGrid()
{
    // Only the title row stays, and the buttons that need photos go off.
    grid_->setRowCount(1);
    ui->btnImport->setEnabled(false);
    ui->btnVollbild->setEnabled(false);
    // The preview and the metadata belong to a row; without rows they would
    // show a photo that may be gone (an import that deleted its sources).
    ui->ImageHoch->hide();
    ui->ImageQuer->show();
    // A RAW decode still pending for an old row is cancelled before the box is cleared.
    rawPreview_->cancel();
    showPicture(ui->ImageQuer, QImage());
    ui->SG2->setRowCount(0);
}

void TForm1::BildAnzeigen(int row)
{
    // Nothing is drawn while the full-screen viewer is shown, nor for the title row or a row past
    // the list's end.
    if (viewerShown_ || row < 1 || row > app_.fileliste.lastIndex())
        return;
    // The picture of a RAW row before, still being decoded, is not wanted now.
    rawPreview_->cancel();
    TBildrecord& e = app_.fileliste[row];
    const int o = e.Orientation;
    // With the preview wanted, a JPEG is shown from its read-ahead picture; one not yet loaded
    // shows an empty box in this call and is asked for from the read-ahead.
    if (ui->CheckVorschauAnzeigen->isChecked() && isJpg(e.Path)) {
        if (!e.ImageLoaded) {
            ui->ImageHoch->hide();
            ui->ImageQuer->show();
            showPicture(ui->ImageQuer, QImage());
            readAhead_.readFoto(row);
        }
        const QImage image = e.ImageLoaded ? e.Image : QImage();
        // Orientations 3, 6 and 8 go into the upright box, all others into the wide one.
        if (o == 3 || o == 6 || o == 8) {
            ui->ImageQuer->hide();
            ui->ImageHoch->show();
            showPicture(ui->ImageHoch, image);
        } else {
            ui->ImageHoch->hide();
            ui->ImageQuer->show();
            showPicture(ui->ImageQuer, image);
        }
        return;
    }
    // Otherwise the EXIF thumbnail is shown turned by the orientation; a JPEG without one leaves
    // the box empty.
    showPicture(ui->ImageQuer, QImage());
    if (e.ThumbValid) {
        ui->ImageHoch->hide();
        ui->ImageQuer->show();
        showPicture(
            ui->ImageQuer,
            RotatePicture(QImage::fromData(e.Thumbnail.data(), static_cast<int>(e.Thumbnail.size())), o));
    } else if (!isJpg(e.Path)) {
        // A RAW file without an EXIF thumbnail: the small picture its camera
        // embedded beside the sensor data, once it is decoded; a damaged one
        // leaves the box empty.
        ui->ImageHoch->hide();
        ui->ImageQuer->show();
        // The picture comes later through the decoded signal connected in the constructor.
        rawPreview_->request(e.Path);
    }
}

void TForm1::showPicture(QLabel* box, const QImage& image)
{
    // Kept so that a resized box can fit the same picture again.
    preview_ = image;
    fitPicture(box, image);
}

void TForm1::fillMetadata(int row)
{
    // Reads from the active list, which may be another window's list than this grid's.
    FillMetadataPanel(*ui->SG2, app_.activeList(), row);
    ui->SG2->resizeColumnsToContents();
}

void TForm1::viewerVisibilityChanged(bool visible)
{
    // While the viewer is shown, BildAnzeigen draws nothing and pending RAW decodes are cancelled;
    // when it hides, the preview and metadata of the current row come back.
    viewerShown_ = visible;
    if (visible)
        rawPreview_->cancel();
    else
        previewAfterViewer();
}

void TForm1::previewAfterViewer()
{
    // The viewer stepped through the list it was opened on; when that was
    // another window's, this grid's row and preview are as they were.
    if (&app_.activeList() != &app_.fileliste || grid_->currentRow() < 1)
        return;
    // The viewer may have drawn nothing here while it was open, so the preview and metadata are
    // drawn again.
    BildAnzeigen(grid_->currentRow());
    if (ui->CheckExifAnzeigen->isChecked())
        fillMetadata(grid_->currentRow());
}

void TForm1::StringGrid1SelectCell(int row)
{
    BildAnzeigen(row);
    if (ui->CheckExifAnzeigen->isChecked())
        fillMetadata(row);
    // Row 0 and an empty cursor redraw nothing and start no read-ahead.
    if (row > 0) {
        WriteLog(QStringLiteral("StringGrid1 select Cell"));
        readAhead_.BildbereichVorlesen(row);
    }
}

// ---- edits and buttons ---------------------------------------------------------

void TForm1::EditEditingDone(QLineEdit* edit)
{
    // Text unchanged since the edit got the focus ends here, so leaving an edit without typing
    // starts no rescan.
    if (edit->text() == EnteredText)
        return;
    if (edit == ui->EditQuellpfad) {
        // A new source path rescans only if the marks may be lost; a refusal puts back the text
        // from before the editing.
        if (ConfirmMarksLost(app_, *grid_)) {
            EnteredText = edit->text();
            filelisteErstellen();
        } else {
            edit->setText(EnteredText);
        }
        return;
    }
    // The other edits only change names: the list is renamed and rechecked without a rescan.
    EnteredText = edit->text();
    if (edit == ui->EditPrefix || edit == ui->EditSicherungspfad)
        Eingabefehler();
    FileListe_to_Stringrid();
}

void TForm1::btnQuellpfadClick()
{
    // Asked before the folder dialog, so a refusal opens no dialog.
    if (!ConfirmMarksLost(app_, *grid_))
        return;
    const SilenceDriveErrors quiet;
    // The path before the dialog, so choosing the same folder again starts no rescan.
    EnteredText = ui->EditQuellpfad->text();
    // A cancelled dialog leaves the edit and the list as they are.
    const auto folder = app_.dialogs.chooseFolder(ui->EditQuellpfad->text());
    if (!folder)
        return;
    ui->EditQuellpfad->setText(*folder);
    if (*folder != EnteredText)
        filelisteErstellen();
}

void TForm1::btnZielpfadClick()
{
    const SilenceDriveErrors quiet;
    const auto folder = app_.dialogs.chooseFolder(ui->EditZielpfad->text());
    if (!folder)
        return;
    ui->EditZielpfad->setText(*folder);
    // A new target only changes the names, so the list is renamed without a rescan.
    FileListe_to_Stringrid();
}

void TForm1::btnSicherungspfadClick()
{
    const SilenceDriveErrors quiet;
    const auto folder = app_.dialogs.chooseFolder(ui->EditSicherungspfad->text());
    if (!folder)
        return;
    ui->EditSicherungspfad->setText(*folder);
    // The backup path's error state is shown before the names are made again.
    Eingabefehler();
    // A name taken in the new second archive shows in the grid at once.
    FileListe_to_Stringrid();
}

void TForm1::btnVoreinstellungenClick()
{
    // New settings would change the rules of a scan under way.
    if (app_.OperationRunning || !ConfirmMarksLost(app_, *grid_))
        return;
    // The settings window itself is opened by whatever the roster connected to this signal.
    emit settingsRequested();
}

void TForm1::btnVollbildClick()
{
    emit viewerRequested();
}

void TForm1::btnReorgClick()
{
    emit reorgRequested();
}

void TForm1::ButtonSyncClick()
{
    emit syncRequested();
}

void TForm1::btnKeywordsucheClick()
{
    emit keywordSearchRequested();
}

void TForm1::btnInfoClick()
{
    emit infoRequested();
}

void TForm1::btnHilfeClick()
{
    ShowHelp(app_.shell, app_.dialogs, QString());
}

void TForm1::btnRefreshClick()
{
    // Rescans without asking about marks.
    filelisteErstellen();
}

void TForm1::btnFilterLoeschenClick()
{
    // clearFilter asks about marks through the callback and returns false when the user refuses or
    // there is nothing to clear, which leaves edits and list as they are.
    if (!clearFilter(filter_, [this] { return ConfirmMarksLost(app_, *grid_); }))
        return;
    ui->EditFilterVon->clear();
    ui->EditFilterBis->clear();
    filelisteErstellen();
}

void TForm1::EditFilterVonDragDrop()
{
    // The dropped photo is the grid's current row, not the row number carried in the drag; on
    // success filter_.Von holds the new lower bound.
    if (!dropOnFilterFrom(
            filter_, app_.fileliste, grid_->rowCount(), grid_->currentRow(),
            [this] { return ConfirmMarksLost(app_, *grid_); }, app_.dialogs))
        return;
    ui->EditFilterVon->setText(filter_.Von);
    filelisteErstellen();
}

void TForm1::EditFilterBisDragDrop()
{
    // As the drop on the lower bound, with filter_.Bis taking the upper bound.
    if (!dropOnFilterTo(
            filter_, app_.fileliste, grid_->rowCount(), grid_->currentRow(),
            [this] { return ConfirmMarksLost(app_, *grid_); }, app_.dialogs))
        return;
    ui->EditFilterBis->setText(filter_.Bis);
    filelisteErstellen();
}

void TForm1::btnImportClick()
{
    ImportRunInput input;
    input.Quellpfad = ui->EditQuellpfad->text();
    input.Unterordner = ui->CheckUnterordner->isChecked();
    input.Zielpfad = ui->EditZielpfad->text();
    input.Nummerierung = numberingModeOf(ui->ComboNummerierung->currentText());
    input.QuelleLoeschen = ui->CheckQuelleLoeschen->isChecked();
    input.gridRowCount = grid_->rowCount();
    input.Sicherungspfad = ui->EditSicherungspfad->text();
    input.record = &record_;
    ImportRunWindow window;
    // These callbacks let the import switch the import button, the window and the grid while it
    // runs, without knowing the window.
    window.disableImport = [this] { ui->btnImport->setEnabled(false); };
    window.setEnabled = [this](bool enabled) { setEnabled(enabled); };
    window.clearGrid = [this] { emptyGrid(); };
    std::optional<ImportRunResult> run;
    {
        // The guard ends with this block, so the rescan after a Weiter result below can take the
        // guard again.
        const OperationGuard running(app_);
        if (!running.entered())
            return;
        run = runImport(app_, input, naming_, window);
    }
    // Always set here: the guard's refusal returned above.
    const ImportRunResult& result = *run;
    // An import that leaves no new warning level keeps the old one and the title colour.
    if (result.ListWarningLevel) {
        ListWarningLevel = *result.ListWarningLevel;
        grid_->setTitleColour(ColumnByTitle(*grid_, import::kSpalteWarnung),
                              WarningTitleColour(ListWarningLevel));
    }
    // A stopped import keeps the next number shown; the other ends show the number after the last
    // photo imported.
    if (result.end != ImportRunEnd::Stopped)
        ui->EditNaechsteNummer->setText(result.NaechsteNummer);
    switch (result.end) {
        case ImportRunEnd::Stopped:
            break;
        case ImportRunEnd::Beenden:
            // Closing the window runs FormClose, which closes the logs.
            close();
            break;
        case ImportRunEnd::Weiter: {
            // The filter dates stay; without their edits they have no effect.
            filter_.Von.clear();
            filter_.Bis.clear();
            ui->EditFilterVon->clear();
            ui->EditFilterBis->clear();
            // The next number is tinted to show that it now follows from this import.
            QPalette palette = ui->EditNaechsteNummer->palette();
            palette.setColor(QPalette::Base, QColor(215, 215, 0));
            ui->EditNaechsteNummer->setPalette(palette);
            filelisteErstellen();
            break;
        }
    }
}

void TForm1::btnCloseClick()
{
    // The read-ahead thread is stopped before the window closes.
    readAhead_.StopThread();
    close();
}

void TForm1::btnGrossClick()
{
    // "Gross" gives the preview the room of the inputs beside it and most of
    // the height above the grid; "Klein" gives it back.
    const bool enlarge = !previewEnlarged_;
    previewEnlarged_ = enlarge;
    if (enlarge)
        smallSplit_ = ui->Teiler->sizes();
    ui->Eingaben->setVisible(!enlarge);
    ui->Optionen->setVisible(!enlarge);
    if (enlarge) {
        const int height = ui->Teiler->height();
        // Two thirds of the splitter's height to the preview, the rest to the grid, in whole
        // pixels: a 601-pixel splitter gives 400 and 201.
        ui->Teiler->setSizes({height * 2 / 3, height - height * 2 / 3});
    } else {
        ui->Teiler->setSizes(smallSplit_);
    }
    ui->btnGross->setText(enlarge ? QStringLiteral("Klein") : QStringLiteral("Gross"));
    // The layout is applied now, so the preview box has its new size when the picture is fitted
    // into it just below.
    layout()->activate();
    BildAnzeigen(grid_->currentRow());
    ui->StringGrid1->setFocus();
}

void TForm1::btnDoubleStepClick()
{
    // FormKeyDown reads this flag at each arrow key in the grid.
    app_.DoubleStepMode = !app_.DoubleStepMode;
    ui->btnDoubleStep->setText(app_.DoubleStepMode ? QStringLiteral("SingleStep")
                                                   : QStringLiteral("DoubleStep"));
    ui->StringGrid1->setFocus();
}

void TForm1::btnRefineClick()
{
    app_.RefineMode = !app_.RefineMode;
    ui->btnRefine->setText(app_.RefineMode ? QStringLiteral("Refine aktiv") : QStringLiteral("Refine"));
    // Delivers pending events, among them the button's repaint, before the handler returns.
    QApplication::processEvents();
}

// ---- keys, mouse, drag and drop --------------------------------------------------

QString TForm1::helpTopicOf(const QWidget* focused) const
{
    // Both filter edits lead to one topic.
    const std::pair<const QWidget*, const char*> topics[] = {
        {ui->EditQuellpfad, "quellpfad"},
        {ui->EditZielpfad, "zielpfad"},
        {ui->EditSicherungspfad, "sicherungspfad"},
        {ui->EditPrefix, "prefix"},
        {ui->EditImportdatum, "importdatum"},
        {ui->ComboNummerierung, "nummerierung"},
        {ui->EditNaechsteNummer, "naechstenummer"},
        {ui->EditFilterVon, "filter"},
        {ui->EditFilterBis, "filter"},
        {ui->CheckExifAnzeigen, "exifanzeigen"},
        {ui->CheckVorschauAnzeigen, "vorschauanzeigen"},
        {ui->CheckMarkierte, "markierte"},
        {ui->CheckQuelleLoeschen, "quelleloeschen"},
        {ui->CheckBereitsImportierte, "bereitsimportierte"},
        {ui->CheckUnterordner, "unterordner"},
    };
    for (const auto& [control, topic] : topics)
        if (control == focused)
            return QString::fromLatin1(topic);
    // A control not in the table gives the empty topic, as the help button passes.
    return {};
}

// True means the key was used up here and goes no further; false lets it reach the control.
bool TForm1::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelp(app_.shell, app_.dialogs, helpTopicOf(focusWidget()));
        return true;
    }
    // Return and the double step act only while the grid has the focus, so Return in an edit still
    // ends the editing.
    const bool gridFocused = focusWidget() == ui->StringGrid1;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && gridFocused) {
        if (ui->btnVollbild->isEnabled())
            btnVollbildClick();
        return true;
    }
    if (app_.DoubleStepMode && gridFocused && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        // One step here and the grid's own step make two rows per key press.
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        // The row stays between 1 and the last row: with 5 rows and row 2 current, Down sets row 3
        // here and the grid's own step then reaches row 4. An empty grid of 1 row clamps to row 1.
        const int row = std::clamp(grid_->currentRow() + step, 1, std::max(1, grid_->rowCount() - 1));
        grid_->setCurrentRow(row);
        // False, so the grid's own handling makes the second step.
        return false;
    }
    return false;
}

void TForm1::StringGrid1KeyDown(QKeyEvent* event)
{
    // M and Insert mark the photo to keep; D, Delete and L mark it for deletion. The grid still
    // receives the key after this.
    switch (event->key()) {
        case Qt::Key_Insert:
        case Qt::Key_M:
            markShot(PhotoMark::Keep);
            break;
        case Qt::Key_Delete:
        case Qt::Key_D:
        case Qt::Key_L:
            markShot(PhotoMark::Delete);
            break;
        default:
            break;
    }
}

void TForm1::markShot(PhotoMark mark)
{
    // ToggleMark acts on the app's state, not on a row passed in.
    ToggleMark(app_, mark);
    // The import works on the flags of the last check: without a new one a
    // photo just marked "D" would still be imported.
    SG1CheckFiles();
}

void TForm1::StringGrid1MouseDown(QMouseEvent* event)
{
    // Only a right click on a grid with at least one photo row opens the menu.
    if (event->button() != Qt::RightButton || grid_->rowCount() < 2)
        return;
    // A click on a photo row makes it current first, so the menu acts on the row under the cursor;
    // a click beside the rows keeps the current one.
    const QModelIndex at = ui->StringGrid1->indexAt(event->position().toPoint());
    if (at.isValid() && at.row() > 0)
        grid_->setCurrentRow(at.row());
    ui->StringGrid1->setFocus();
    popup_->popup(event->globalPosition().toPoint());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::KeyPress: {
            // A key that a control does not take travels up through its
            // parents, each of which has this filter: the window acts on a
            // key once, where it arrived. Return in an edit ends the editing,
            // and the grid that has the focus after it must not see it again.
            if (watched != focusWidget())
                break;
            // Only the focused control's own key press reaches the window's handlers.
            auto* key = static_cast<QKeyEvent*>(event);
            if (FormKeyDown(key))
                return true;
            // The grid's marking keys are looked at only when FormKeyDown did not use the key up.
            if (watched == ui->StringGrid1)
                StringGrid1KeyDown(key);
            break;
        }
        case QEvent::FocusIn:
            // Every line edit records its text on focus; EditEditingDone compares against it.
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                EnteredText = edit->text();
            break;
        case QEvent::MouseButtonPress:
            if (watched == ui->StringGrid1->viewport()) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // Recorded for every button; the press still goes on to the view, which moves its
                // cursor.
                dragStart_ = mouse->position().toPoint();
                StringGrid1MouseDown(mouse);
            }
            break;
        case QEvent::MouseButtonDblClick:
            // A double click on the preview asks for the full-screen view, as the grid's does.
            if ((watched == ui->ImageQuer || watched == ui->ImageHoch) && ui->btnVollbild->isEnabled()) {
                // True, so the preview box does not handle the double click as well.
                btnVollbildClick();
                return true;
            }
            break;
        case QEvent::Resize:
            // A preview that grows or shrinks shows its picture at the new size.
            if ((watched == ui->ImageQuer || watched == ui->ImageHoch) &&
                static_cast<QWidget*>(watched)->isVisible())
                fitPicture(static_cast<QLabel*>(watched), preview_);
            // A wider grid shares its new width out among the columns.
            if (watched == ui->StringGrid1->viewport())
                FitColumnsToWidth(*ui->StringGrid1);
            // Resizes are never used up: the controls still lay themselves out.
            break;
        case QEvent::MouseMove:
            if (watched == ui->StringGrid1->viewport()) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // A drag starts only with the left button held, a photo row current and a move of
                // at least the platform's start distance, measured as Manhattan length from the
                // press.
                if ((mouse->buttons() & Qt::LeftButton) && grid_->currentRow() > 0 &&
                    (mouse->position().toPoint() - dragStart_).manhattanLength() >=
                        QApplication::startDragDistance()) {
                    auto* drag = new QDrag(ui->StringGrid1);
                    auto* mime = new QMimeData;
                    // The current row number is sent as decimal text.
                    mime->setData(kRowMime, QByteArray::number(grid_->currentRow()));
                    drag->setMimeData(mime);
                    // Returns only when the drag has ended.
                    drag->exec(Qt::CopyAction);
                    // The move is used up, so the view does not also extend its selection with it.
                    return true;
                }
            }
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
            // The filter edits accept any drag, whatever its data.
            if (watched == ui->EditFilterVon || watched == ui->EditFilterBis) {
                static_cast<QDropEvent*>(event)->acceptProposedAction();
                return true;
            }
            break;
        case QEvent::Drop:
            // The drop is taken here, so the edit does not insert the dragged data as text.
            if (watched == ui->EditFilterVon || watched == ui->EditFilterBis) {
                static_cast<QDropEvent*>(event)->acceptProposedAction();
                if (watched == ui->EditFilterVon)
                    EditFilterVonDragDrop();
                else
                    EditFilterBisDragDrop();
                return true;
            }
            break;
        default:
            break;
    }
    // Events not used up above go on to the watched control.
    return QWidget::eventFilter(watched, event);
}

}  // namespace lumora
