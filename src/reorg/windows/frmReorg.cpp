// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmReorg.h"
#include "ui_frmReorg.h"

#include "AppState.h"
#include "CopyFailureText.h"
#include "DesktopShell.h"
#include "Help.h"
#include "Helpers.h"
#include "PhotoGrid.h"
#include "ReadAheadControl.h"
#include "ReorgList.h"
#include "ReorgPreview.h"
#include "WindowHelpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <initializer_list>

namespace lumora {

namespace {

// Shown when the settings key is missing, and, followed by a space and the exception's text, when
// a setting has the wrong data type.
const QString kRegistryFehler = QStringLiteral("Fehler beim öffnen der Registry.");
// Index of the "Meldung" column, the fourth entry of ReorgColumns; only this column is coloured by
// the delegate.
constexpr int kMeldungColumn = 3;

// Each column has a header, a width (applied in the constructor), an alignment and a function that
// makes the cell text from a record; the int argument is not used by any of these four.
std::vector<GridColumn> ReorgColumns()
{
    return {
        {QStringLiteral("Pfad"), 420, Qt::AlignLeft | Qt::AlignVCenter,
         [](const TBildrecord& e, int) { return e.Path; }},
        {QStringLiteral("Filename"), 200, Qt::AlignLeft | Qt::AlignVCenter,
         [](const TBildrecord& e, int) { return e.FileName; }},
        {QStringLiteral("Bildname"), 190, Qt::AlignLeft | Qt::AlignVCenter,
         [](const TBildrecord& e, int) { return e.NameStem; }},
        {QStringLiteral("Meldung"), 160, Qt::AlignLeft | Qt::AlignVCenter,
         [](const TBildrecord& e, int) { return reorgVerdictText(e.ReorgStatus); }},
    };
}

// Draws the verdict "Wird gelöscht" in red, so the files about to go stand out.
class MeldungDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The colour follows the cell's shown text, not the record. Row 0 is left out because it is
    // the hidden row.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == kMeldungColumn && index.row() > 0 &&
            option->text == reorgVerdictText(ReorgVerdict::Deleted)) {
            // Both colours are set so that a selected row also keeps its red text.
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
        }
    }
};

}  // namespace

// The grid is a model over app_.reorgliste, so a grid row is the list index of its record. Row 0
// stays hidden throughout, and the rows from 1 on show the records.
TFormReorg::TFormReorg(AppState& app, ReadAheadControl& readAhead) : app_(app), readAhead_(readAhead)
{
    ui = std::make_unique<Ui::TFormReorg>();
    ui->setupUi(this);
    grid_ = std::make_unique<PhotoGrid>(QStringLiteral("SGReorg"), app_.reorgliste, ReorgColumns());
    ui->SGReorg->setModel(grid_.get());
    ui->SGReorg->setSelectionModel(grid_->selection());
    // The delegate is parented to the window, so it lives as long as the window does.
    ui->SGReorg->setItemDelegate(new MeldungDelegate(this));
    ui->SGReorg->verticalHeader()->hide();
    // Rows are one font height plus 6 pixels tall.
    ui->SGReorg->verticalHeader()->setDefaultSectionSize(ui->SGReorg->fontMetrics().height() + 6);
    ui->SGReorg->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < grid_->columnCount(); ++c)
        ui->SGReorg->setColumnWidth(c, grid_->column(c).width);
    ui->SGReorg->setRowHidden(0, true);
    ui->ProgressBar1->hide();

    connect(ui->btnMasterpfad, &QPushButton::clicked, this, &TFormReorg::btnMasterpfadClick);
    connect(ui->btnRawPfad, &QPushButton::clicked, this, &TFormReorg::btnRawPfadClick);
    connect(ui->btnJPGPfad, &QPushButton::clicked, this, &TFormReorg::btnJPGPfadClick);
    connect(ui->btnLoeschen, &QPushButton::clicked, this, &TFormReorg::btnLoeschenClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &TFormReorg::btnCloseClick);
    connect(ui->btnHilfe, &QPushButton::clicked, this, &TFormReorg::btnHilfeClick);
    connect(ui->EditMasterPfad, &QLineEdit::editingFinished, this, &TFormReorg::EditMasterPfadEditingDone);
    for (QLineEdit* edit : {ui->EditRAWPfad, ui->EditJPGPfad})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { EditCompanionEditingDone(edit); });
    connect(ui->CheckVorschauAnzeigen, &QCheckBox::toggled, this, &TFormReorg::CheckVorschauAnzeigenChange);
    // Column 0 is "Pfad", so cell(0, row) is the file's path. Moving onto the hidden row 0 shows
    // nothing.
    connect(grid_->selection(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (ui->CheckVorschauAnzeigen->isChecked() && current.row() > 0)
                    BildAnzeigen(grid_->cell(0, current.row()));
            });
    connect(ui->SGReorg, &QTableView::doubleClicked, this, &TFormReorg::SGReorgDblClick);

    // The window sees every key first (F1), and the three folder edits
    // report when they get the focus.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

TFormReorg::~TFormReorg() = default;

// show() runs FormShow, which builds the list with whatever the companion edits hold.
// EditMasterPfadEditingDone then derives the companions and rebuilds, but only when the text
// differs from LastPath.
void TFormReorg::showWithMasterFolder(const QString& folder)
{
    ui->EditMasterPfad->setText(folder);
    show();
    raise();
    activateWindow();
    EditMasterPfadEditingDone();
}

// ---- showing and activation ---------------------------------------------------

void TFormReorg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show made by the program, not one from the window system such as un-minimising,
    // resets the window and rebuilds the list.
    if (!event->spontaneous())
        FormShow();
}

// The viewer is released on every hide, including a close through btnCloseClick.
void TFormReorg::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // The viewer outlives this showing; other windows open it later.
    emit viewerReleaseRequested();
}

// Only stored here. FormShow copies it into the check box on the next showing.
void TFormReorg::followMainPreview(bool wanted)
{
    mainPreviewWanted_ = wanted;
}

void TFormReorg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Runs on each gain of activation, so the shared list binding is restored after another window
    // had it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// The clearing steps come before reorglisteErstellen, so that an input error or an unreadable
// master leaves no counts or picture from an earlier showing.
void TFormReorg::FormShow()
{
    // Every master's metadata is read again, so the metadata log starts afresh.
    app_.logs.TruncateExifLog();
    {
        // Following the main window is no change of the user's.
        const QSignalBlocker quiet(ui->CheckVorschauAnzeigen);
        // The blocker keeps CheckVorschauAnzeigenChange from running, so it neither shows a
        // preview of the old list nor moves the focus.
        ui->CheckVorschauAnzeigen->setChecked(mainPreviewWanted_);
    }
    // The preview of an earlier showing goes with its list; the rebuild
    // below shows a new one when the box is ticked.
    BildAnzeigen(QString());
    for (QLabel* label :
         {ui->LabelANZMaster, ui->LabelANZRAW, ui->LabelANZJPG, ui->LabelDelRAW, ui->LabelDelJPG})
        label->clear();
    ui->ProgressBar1->hide();
    reorglisteErstellen();
}

// Both the list and the grid are compared. Switching happens only when one of them differs, so
// repeated activation does not free photos decoded for this list.
void TFormReorg::FormActivate()
{
    // The viewer, the read-ahead and the marks now work on this list; the
    // photos decoded for the list bound so far are freed.
    if (&app_.activeList() != &app_.reorgliste || app_.activeGrid() != grid_.get())
        readAhead_.SwitchFilelistpointer(app_.reorgliste, grid_.get());
}

// ---- the list -------------------------------------------------------------------

bool TFormReorg::Eingabefehler()
{
    // Drive errors are silenced for the whole folder check, up to the end of this method.
    const SilenceDriveErrors quiet;
    const ReorgInputCheck check =
        checkReorgFolders({ui->EditMasterPfad->text(), ui->EditRAWPfad->text(), ui->EditJPGPfad->text()});
    ShowInputError(*ui->EditMasterPfad, check.masterWrong);
    ShowInputError(*ui->EditRAWPfad, check.rawWrong);
    ShowInputError(*ui->EditJPGPfad, check.jpgWrong);
    // The check names the last wrong edit, so with master and JPG both wrong the JPG edit gets the
    // focus.
    switch (check.focus) {
        case ReorgField::Master:
            ui->EditMasterPfad->setFocus();
            break;
        case ReorgField::Raw:
            ui->EditRAWPfad->setFocus();
            break;
        case ReorgField::Jpg:
            ui->EditJPGPfad->setFocus();
            break;
        case ReorgField::None:
            break;
    }
    return check.error();
}

// Reads "RawOrdner" and "JpgOrdner" and derives both companion edits from the master text. For
// example, master "/fotos/2020" with setting "RAW" gives "/fotos/2020/RAW" if it exists, else
// "/fotos/RAW" if that exists, else empty. A missing key or a bad type shows a message and changes
// nothing, not even the list.
void TFormReorg::RAW_JPG_Pfad()
{
    QString rawSetting, jpgSetting;
    try {
        if (!app_.store.keyExists()) {
            app_.dialogs.showMsg(kRegistryFehler);
            return;
        }
        rawSetting = app_.store.read(QStringLiteral("RawOrdner"));
        jpgSetting = app_.store.read(QStringLiteral("JpgOrdner"));
    } catch (const RegistryDataTypeError& error) {
        app_.dialogs.showMsg(kRegistryFehler + u' ' + QString::fromUtf8(error.what()));
        return;
    }
    const QString master = ui->EditMasterPfad->text();
    ui->EditRAWPfad->setText(companionFolder(master, rawSetting));
    ui->EditJPGPfad->setText(companionFolder(master, jpgSetting));
    // The list is rebuilt even when both companions came out empty, since those folders may be
    // empty.
    reorglisteErstellen();
}

// The delete button is disabled first and enabled again only after a successful build with marked
// files. On an input error only the hidden row remains, and nothing is built.
void TFormReorg::reorglisteErstellen()
{
    ui->btnLoeschen->setEnabled(false);
    if (Eingabefehler()) {
        grid_->setRowCount(1);
        return;
    }
    ReorgFolders folders;
    // The stripped texts are written back so that the edits show exactly the folders the list was
    // built from.
    folders.master = withoutTrailingSlash(ui->EditMasterPfad->text());
    folders.raw = withoutTrailingSlash(ui->EditRAWPfad->text());
    folders.jpg = withoutTrailingSlash(ui->EditJPGPfad->text());
    ui->EditMasterPfad->setText(folders.master);
    ui->EditRAWPfad->setText(folders.raw);
    ui->EditJPGPfad->setText(folders.jpg);

    // The grid shrinks to the hidden row before the build, so it never shows rows of a list that
    // is being replaced.
    grid_->setRowCount(1);
    const ReorgBuildResult result = buildReorgList(app_, folders);
    // The list is bound as the active one even when the master was unreadable.
    app_.bindActive(app_.reorgliste, grid_.get());
    // On an unreadable master the counts show zeros, the list stays empty, the grid keeps only the
    // hidden row and the delete button stays disabled.
    if (result.end == ReorgBuildEnd::MasterUnreadable) {
        showCounts(0, 0, 0, 0, 0);
        app_.dialogs.showMsg(
            QStringLiteral("Der Master-Ordner kann nicht vollständig gelesen werden, daher wird nichts zum "
                           "Löschen vorgeschlagen. ") +
            SystemFailureReason(result.errorNumber, result.unreadable));
        return;
    }

    grid_->setRowCount(app_.reorgliste.count());
    ui->SGReorg->setRowHidden(0, true);
    const ReorgCounts& counts = result.counts;
    // For example, counts with deleteRaw 0 and deleteJpg 2 enable the button.
    ui->btnLoeschen->setEnabled(counts.deleteRaw > 0 || counts.deleteJpg > 0);
    showCounts(counts.masters, counts.raws, counts.jpgs, counts.deleteRaw, counts.deleteJpg);
    // Selecting row 1 may show its preview through currentRowChanged. The explicit call below also
    // covers the case where row 1 was already current and no signal came.
    if (!app_.reorgliste.isEmpty())
        grid_->setCurrentRow(1);
    if (ui->CheckVorschauAnzeigen->isChecked())
        showPreviewOfCurrentRow();
    // The grid takes the focus so the arrow keys move through the list at once.
    ui->SGReorg->setFocus();
}

void TFormReorg::showCounts(int masters, int raws, int jpgs, int deleteRaw, int deleteJpg)
{
    ui->LabelANZMaster->setText(QString::number(masters));
    ui->LabelANZRAW->setText(QString::number(raws));
    ui->LabelANZJPG->setText(QString::number(jpgs));
    ui->LabelDelRAW->setText(QString::number(deleteRaw));
    ui->LabelDelJPG->setText(QString::number(deleteJpg));
}

// The progress bar runs from 0 to the list's last index and follows each record through the step
// callback. deleteMarkedCompanions lists the master folder again itself.
void TFormReorg::btnLoeschenClick()
{
    const int n = app_.reorgliste.lastIndex();
    ui->ProgressBar1->setRange(0, n);
    ui->ProgressBar1->setValue(0);
    ui->ProgressBar1->show();
    const ReorgDeleteResult result =
        deleteMarkedCompanions(app_, withoutTrailingSlash(ui->EditMasterPfad->text()),
                               [this](int i) { ui->ProgressBar1->setValue(i); });
    // The rebuild comes before the message, so the grid and counts already show what is left while
    // it is open.
    reorglisteErstellen();
    ui->ProgressBar1->hide();
    if (result.end == ReorgDeleteEnd::MasterUnreadable) {
        app_.dialogs.showMsg(QStringLiteral("Der Master-Ordner kann nicht mehr gelesen werden, daher wurde "
                                            "nichts gelöscht. ") +
                             SystemFailureReason(result.errorNumber, result.unreadable));
        return;
    }
    app_.dialogs.showMsg(QString::number(result.moved) +
                         QStringLiteral(" Dateien in den Papierkorb verschoben."));
}

// ---- preview -----------------------------------------------------------------------

void TFormReorg::showPreviewOfCurrentRow()
{
    // Row 0 and rows outside the grid give an empty path, which only clears the preview.
    const int row = grid_->currentRow();
    BildAnzeigen(row > 0 && row < grid_->rowCount() ? grid_->cell(0, row) : QString());
}

// Everything is cleared first, so an empty path or unreadable metadata leaves no stale picture.
// The full image is kept in preview_ so a resize can fit it again.
void TFormReorg::BildAnzeigen(const QString& path)
{
    ui->Label4->clear();
    preview_ = QImage();
    ui->Image1->clear();
    if (path.isEmpty())
        return;
    const ReorgPreview preview = reorgPreview(app_.ExifReader, path);
    if (!preview.read)
        return;
    // The orientation number is shown only when the picture was not the stored thumbnail.
    if (!preview.fromThumbnail)
        ui->Label4->setText(QString::number(preview.orientation));
    preview_ = preview.picture;
    fitPicture(ui->Image1, preview_);
}

// Unticking clears the picture but leaves Label4's text. The focus returns to the grid so the
// arrow keys keep working.
void TFormReorg::CheckVorschauAnzeigenChange()
{
    if (ui->CheckVorschauAnzeigen->isChecked()) {
        showPreviewOfCurrentRow();
    } else {
        preview_ = QImage();
        ui->Image1->clear();
    }
    ui->SGReorg->setFocus();
}

void TFormReorg::SGReorgDblClick()
{
    const int row = grid_->currentRow();
    // The row must be a record of the list and also exist in the grid.
    if (row < 1 || row > app_.reorgliste.lastIndex() || row >= grid_->rowCount())
        return;
    const QString path = app_.reorgliste[row].Path;
    // FormActivate binds this list before the request, so the viewer opens on these records. Other
    // files go to the file manager, and a failure is reported.
    if (isJpg(path)) {
        FormActivate();
        // This window may run modally; the viewer must take input above it.
        emit viewerRequested();
    } else if (!app_.shell.openWithFileManager(path)) {
        ReportNotOpened(app_.dialogs, path);
    }
}

// ---- folders -------------------------------------------------------------------------

void TFormReorg::EditMasterPfadEditingDone()
{
    // LastPath holds the text the edit had when it got the focus, so leaving it unchanged rebuilds
    // nothing.
    if (ui->EditMasterPfad->text() == LastPath)
        return;
    LastPath = ui->EditMasterPfad->text();
    RAW_JPG_Pfad();
}

// A changed companion folder only rebuilds the list; the other companion is kept.
void TFormReorg::EditCompanionEditingDone(QLineEdit* edit)
{
    if (edit->text() == LastPath)
        return;
    LastPath = edit->text();
    reorglisteErstellen();
}

// An empty edit is filled from "Zielpfad" and the dialog starts there. LastPath keeps the earlier
// empty text, so choosing the Zielpfad folder itself still counts as a change. Cancelling leaves
// the filled text in the edit without a rebuild.
void TFormReorg::btnMasterpfadClick()
{
    QString start = ui->EditMasterPfad->text();
    try {
        if (!app_.store.keyExists()) {
            app_.dialogs.showMsg(kRegistryFehler);
            return;
        }
        LastPath = start;
        if (start.isEmpty()) {
            start = app_.store.read(QStringLiteral("Zielpfad"));
            ui->EditMasterPfad->setText(start);
        }
    } catch (const RegistryDataTypeError& error) {
        app_.dialogs.showMsg(kRegistryFehler + u' ' + QString::fromUtf8(error.what()));
        return;
    }
    // Drive errors stay silenced while the folder dialog is open.
    const SilenceDriveErrors quiet;
    const auto folder = app_.dialogs.chooseFolder(start);
    if (!folder)
        return;
    ui->EditMasterPfad->setText(*folder);
    if (*folder != LastPath)
        RAW_JPG_Pfad();
}

// Works like the master button without the settings: the list is rebuilt only when the chosen
// folder differs from the edit's earlier text.
void TFormReorg::btnCompanionClick(QLineEdit* edit)
{
    LastPath = edit->text();
    const SilenceDriveErrors quiet;
    const auto folder = app_.dialogs.chooseFolder(edit->text());
    if (!folder)
        return;
    edit->setText(*folder);
    if (*folder != LastPath)
        reorglisteErstellen();
}

void TFormReorg::btnRawPfadClick()
{
    btnCompanionClick(ui->EditRAWPfad);
}

void TFormReorg::btnJPGPfadClick()
{
    btnCompanionClick(ui->EditJPGPfad);
}

void TFormReorg::btnCloseClick()
{
    close();
}

void TFormReorg::btnHilfeClick()
{
    ShowHelp(app_.shell, app_.dialogs, QStringLiteral("reorganisieren"));
}

// ---- keys --------------------------------------------------------------------------------

QString TFormReorg::helpTopicOf(const QWidget* focused) const
{
    // Each folder edit has its own help topic; every other widget, the grid included, gets the
    // general one.
    if (focused == ui->EditMasterPfad)
        return QStringLiteral("masterpfad");
    if (focused == ui->EditRAWPfad)
        return QStringLiteral("rawpfad");
    if (focused == ui->EditJPGPfad)
        return QStringLiteral("jpgpfad");
    return QStringLiteral("reorganisieren");
}

bool TFormReorg::eventFilter(QObject* watched, QEvent* event)
{
    // F1 is consumed on any child. The topic comes from the window's focus widget, not from the
    // watched object.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        ShowHelp(app_.shell, app_.dialogs, helpTopicOf(focusWidget()));
        return true;
    }
    // Leaving a folder field compares its text with the one it had when it
    // was entered; the master field would otherwise compare with a companion
    // folder typed before and derive both companions anew.
    if (event->type() == QEvent::FocusIn &&
        (watched == ui->EditMasterPfad || watched == ui->EditRAWPfad || watched == ui->EditJPGPfad))
        LastPath = static_cast<QLineEdit*>(watched)->text();
    // On each resize the picture is fitted again from the kept full image, not from the label's
    // scaled copy.
    if (event->type() == QEvent::Resize && watched == ui->Image1)
        fitPicture(ui->Image1, preview_);
    // All other events, and these after handling, go on to the base filter.
    return QDialog::eventFilter(watched, event);
}

}  // namespace lumora
