// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmkeywordsuche.h"
#include "ui_frmkeywordsuche.h"

#include "AppState.h"
#include "DatabaseUpdate.h"
#include "GridSizing.h"
#include "FilterCondition.h"
#include "KeywordActions.h"
#include "KeywordMessages.h"
#include "KeywordSearch.h"
#include "Logs.h"
#include "Marks.h"
#include "PhotoGrid.h"
#include "PhotoPopupMenu.h"
#include "ReadAheadControl.h"
#include "SearchGridDelegate.h"
#include "WindowHelpers.h"
#include "WindowPlacement.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QWindow>

#include <algorithm>

namespace lumora {

// The constructor only wires controls to handlers and builds the three models; the database check,
// the stored settings and the keyword list come at each showing, in FormShow. It keeps references
// to app, database, filter and readAhead, so all four must outlive the window.
TFormKeywordsuche::TFormKeywordsuche(AppState& app, KeywordDatabase& database, const FilterChoice& filter,
                                     ReadAheadControl& readAhead)
    : app_(app), database_(database), filter_(filter), readAhead_(readAhead)
{
    // ui must exist and be set up before any line below reaches a widget through it.
    ui = std::make_unique<Ui::TFormKeywordsuche>();
    ui->setupUi(this);
    // Gives the database two hooks into this window: a closer that only hides it, and the address
    // of the application's ProgressCancelled flag. The lambda holds this.
    database_.closeWindow = [this] { hide(); };
    database_.progressCancelled = &app_.ProgressCancelled;
    connect(ui->btnDBUpdate, &QPushButton::clicked, this, &TFormKeywordsuche::btnDBUpdateClick);
    connect(ui->btnQuellpfad, &QPushButton::clicked, this, &TFormKeywordsuche::btnQuellpfadClick);
    // Losing focus in the date field is caught in eventFilter, which checks the date there.
    ui->EditAbDatum->installEventFilter(this);

    // The grid model shows app_.suchliste in SearchColumns. Row 0 is the title row, so a photo's
    // grid row equals its index in suchliste, from 1 to lastIndex.
    grid_ = std::make_unique<PhotoGrid>(QStringLiteral("SGSuche"), app_.suchliste, SearchColumns());
    ui->SGSuche->setModel(grid_.get());
    // The view uses the grid's own selection model, so grid_->setCurrentRow and the
    // currentRowChanged connection below see the same current row as the view.
    ui->SGSuche->setSelectionModel(grid_->selection());
    ui->SGSuche->setItemDelegate(new SearchGridDelegate(*grid_, this));
    // This hides row 0 only once; a reset or an insertion shows rows again, which is why two
    // connections below hide it again.
    ui->SGSuche->setRowHidden(0, true);
    ui->SGSuche->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The first widths come from each column's definition; suchlisteErstellen refits the columns
    // after every search.
    for (int c = 0; c < grid_->columnCount(); ++c)
        ui->SGSuche->setColumnWidth(c, grid_->column(c).width);
    // Rows shown again after a new search: the title row stays hidden.
    connect(grid_.get(), &QAbstractItemModel::modelReset, this,
            [this] { ui->SGSuche->setRowHidden(0, true); });
    connect(grid_.get(), &QAbstractItemModel::rowsInserted, this,
            [this] { ui->SGSuche->setRowHidden(0, true); });
    // Every change of the current row, whether by key, mouse or setCurrentRow, reaches
    // SGSucheSelectCell, which reads ahead around that row.
    connect(grid_->selection(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { SGSucheSelectCell(current.row()); });
    connect(ui->SGSuche, &QAbstractItemView::doubleClicked, this, [this] { showViewer(); });
    ui->SGSuche->installEventFilter(this);

    // Two columns: the keyword and its count as text, both filled by SGAuswahlLaden.
    auswahl_ = new QStandardItemModel(0, 2, this);
    auswahl_->setHorizontalHeaderLabels({QStringLiteral("Keyword Auswahl"), QStringLiteral("Anz")});
    ui->SGAuswahl->setModel(auswahl_);
    ui->SGAuswahl->setColumnWidth(0, 147);
    ui->SGAuswahl->setColumnWidth(1, 32);
    ui->SGAuswahl->installEventFilter(this);
    connect(ui->SGAuswahl, &QAbstractItemView::doubleClicked, this, [this] { SGAuswahlDblClick(); });
    // A cell is noted only while the left button is down, so a right press cannot change what a
    // later drop onto EditKeyword1 inserts.
    connect(ui->SGAuswahl, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        if (QGuiApplication::mouseButtons() & Qt::LeftButton)
            dragSource_ = index;
    });
    connect(ui->btnAuswahlLaden, &QPushButton::clicked, this, &TFormKeywordsuche::SGAuswahlLaden);

    // The field accepts drops, but eventFilter decides on each one and takes only drags that come
    // from SGAuswahl.
    ui->EditKeyword1->setAcceptDrops(true);
    ui->EditKeyword1->installEventFilter(this);
    connect(ui->EditKeywordTeil, &QLineEdit::editingFinished, this,
            &TFormKeywordsuche::EditKeywordTeilEditingDone);
    connect(ui->EditSuchordner, &QLineEdit::editingFinished, this,
            &TFormKeywordsuche::EditSuchordnerEditingDone);
    connect(ui->btnSuchen, &QPushButton::clicked, this, &TFormKeywordsuche::btnSuchenClick);
    connect(ui->BitBtnFilter, &QPushButton::clicked, this, &TFormKeywordsuche::BitBtnFilterClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    // One column of folders in which photos were deleted. BitBtnLoeschenClick appends them without
    // duplicates, and new searches keep them.
    loeschpfad_ = new QStandardItemModel(0, 1, this);
    loeschpfad_->setHorizontalHeaderLabels({QStringLiteral("Loeschpfad")});
    ui->SGLoeschpfad->setModel(loeschpfad_);
    ui->SGLoeschpfad->installEventFilter(this);
    // Mouse presses inside a table's body arrive at its viewport, not at the view, so the filter
    // sits there; the search grid gets the same below.
    ui->SGLoeschpfad->viewport()->installEventFilter(this);
    connect(ui->SGLoeschpfad, &QAbstractItemView::doubleClicked, this, [this] { SGLoeschpfadDblClick(); });
    ui->SGSuche->viewport()->installEventFilter(this);
    // The menus are built once here; the right-press handlers in eventFilter only pop them up.
    buildMenus();

    connect(ui->BitBtnExportieren, &QPushButton::clicked, this, &TFormKeywordsuche::BitBtnExportierenClick);
    // Both buttons run one removal; only the withCompanions flag differs.
    connect(ui->BitBtnLoeschen, &QPushButton::clicked, this, [this] { BitBtnLoeschenClick(false); });
    connect(ui->BitBtnEntfernen, &QPushButton::clicked, this, [this] { BitBtnLoeschenClick(true); });
    connect(ui->BitBtnVerwaiste, &QPushButton::clicked, this, &TFormKeywordsuche::BitBtnVerwaisteClick);
    connect(ui->btnTrucate, &QPushButton::clicked, this, &TFormKeywordsuche::btnTrucateClick);
    connect(ui->btnZielpfad, &QPushButton::clicked, this, &TFormKeywordsuche::btnZielpfadClick);
    connect(ui->EditAusgabeOrdner, &QLineEdit::editingFinished, this, &TFormKeywordsuche::Toggle_Buttons);
    // The buttons follow the marks: every change of the grid's rows or cells.
    connect(grid_.get(), &QAbstractItemModel::modelReset, this, &TFormKeywordsuche::Toggle_Buttons);
    connect(grid_.get(), &QAbstractItemModel::dataChanged, this, &TFormKeywordsuche::Toggle_Buttons);
    connect(grid_.get(), &QAbstractItemModel::rowsInserted, this, &TFormKeywordsuche::Toggle_Buttons);
    connect(grid_.get(), &QAbstractItemModel::rowsRemoved, this, &TFormKeywordsuche::Toggle_Buttons);
    // Run once so the buttons match the empty list before any search.
    Toggle_Buttons();

    // Enter in any field runs the search, as the window's default button,
    // and with the field's text as leaving the field makes it: Return comes
    // before the field's own editingFinished, so a part typed beside a
    // keyword would otherwise search for both.
    for (QLineEdit* edit : {ui->EditKeyword1, ui->EditKeywordTeil, ui->EditSuchordner, ui->EditSuchstring})
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
            // EditKeyword1 and EditSuchstring need no commit step; suchlisteErstellen reads their
            // text as typed.
            if (edit == ui->EditKeywordTeil)
                EditKeywordTeilEditingDone();
            else if (edit == ui->EditSuchordner)
                EditSuchordnerEditingDone();
            btnSuchenClick();
        });
}

// Defaulted here, where the types behind the unique_ptr members are complete, so those members can
// be destroyed.
TFormKeywordsuche::~TFormKeywordsuche() = default;

namespace {

// The frame the window manager draws, as it drew it around a window already
// on the screen; none while no window has one.
QMargins knownFrame()
{
    // The first visible top-level window with any frame decides; the order of topLevelWindows
    // chooses between frames that differ.
    for (const QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && !window->frameMargins().isNull())
            return window->frameMargins();
    return {};
}

}  // namespace

void TFormKeywordsuche::showEvent(QShowEvent* event)
{
    // Left to itself, the window manager puts the window wherever there is
    // room, down to the bottom right corner and past the screen's edge.
    // Later showings keep where the user put it.
    if (!event->spontaneous() && !placed_) {
        placed_ = true;
        // screen() may be null. The window is then left where the window manager puts it, and
        // because placed_ is already set, no later showing tries again.
        if (const QScreen* screen = this->screen())
            setGeometry(CentredInside(screen->availableGeometry(), size(), minimumSizeHint(), knownFrame()));
    }
    // The base class runs before FormShow, so the window is being shown when FormShow queues its
    // hide.
    QWidget::showEvent(event);
    // A window restored by the window system is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

void TFormKeywordsuche::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only gaining activation counts, not losing it: each time the window becomes active, the
    // read-ahead is moved to the search list.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// One filter for every watched object. Returning true consumes the event; every other case falls
// through to QWidget::eventFilter, so the watched widget still handles it.
bool TFormKeywordsuche::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == ui->EditAbDatum && type == QEvent::FocusOut) {
        EditAbDatumExit();
    } else if (watched == ui->SGSuche && type == QEvent::KeyPress) {
        // Only the marking and opening keys are consumed; arrows and other keys still reach the
        // table and move the current row.
        if (SGSucheKeyDown(static_cast<QKeyEvent*>(event)->key()))
            return true;
    } else if (watched == ui->SGSuche->viewport() && type == QEvent::MouseButtonPress) {
        // Not consumed: a left press still selects in the view as usual, and SGSucheMouseDown acts
        // only on right presses.
        SGSucheMouseDown(static_cast<QMouseEvent*>(event));
    } else if (watched == ui->SGLoeschpfad->viewport() && type == QEvent::MouseButtonPress) {
        SGLoeschpfadMouseDown(static_cast<QMouseEvent*>(event));
    } else if (watched == ui->SGAuswahl && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt gives a letter the same key code with or without Shift, so QChar(key) is always a
        // capital letter. Pressing b, for example, gives Qt::Key_B and the one-letter prefix "B".
        if (key >= Qt::Key_A && key <= Qt::Key_Z) {
            SGAuswahlLocate(QString(QChar(key)));
            return true;
        }
    } else if (watched == ui->EditKeyword1) {
        if (type == QEvent::KeyRelease) {
            // After each key release the typed text is completed from the selection list.
            EditKeyword1KeyUp();
        } else if (type == QEvent::DragEnter || type == QEvent::DragMove) {
            // Only a keyword of the selection list may be dropped here.
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->source() == ui->SGAuswahl)
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        } else if (type == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            // dragSource_ is the last left press in SGAuswahl. The drop is consumed even when it
            // is not taken, so the line edit never inserts the dragged text by itself.
            if (drop->source() == ui->SGAuswahl && dragSource_.isValid()) {
                // siblingAtColumn(0) gives the keyword even when the count cell was the one
                // pressed.
                ui->EditKeyword1->setText(dragSource_.siblingAtColumn(0).data().toString());
                // A whole keyword and a part of one exclude each other, as
                // EditKeywordTeilEditingDone does the other way round.
                ui->EditKeywordTeil->clear();
                drop->acceptProposedAction();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormKeywordsuche::FormActivate()
{
    WriteLog(QStringLiteral("***** Form Keyworsuche-Activate *****"));
    // Makes the read-ahead work on suchliste and this grid. It runs on activation, before the
    // viewer opens and before the popup, so those act on the search results.
    readAhead_.SwitchFilelistpointer(app_.suchliste, grid_.get());
}

// ---- the search ---------------------------------------------------------------

void TFormKeywordsuche::btnSuchenClick()
{
    // ConfirmMarksLost may ask the user; if the user declines, the results and their marks stay.
    if (!ConfirmMarksLost(app_, *grid_))
        return;
    // Every row but the title row goes before the new list is built.
    grid_->setRowCount(1);
    suchlisteErstellen();
}

void TFormKeywordsuche::BitBtnFilterClick()
{
    emit filterRequested();
}

void TFormKeywordsuche::filterChosen(bool accepted)
{
    // Red while a condition restricts the searches.
    const bool filtering = accepted && !filter_.condition.isEmpty();
    // An empty style sheet gives the button its default look back.
    ui->BitBtnFilter->setStyleSheet(filtering ? QStringLiteral("QPushButton { color: red; }") : QString());
    // Only an accepted, non-empty condition runs the search again; cancelling or emptying the
    // condition leaves the results as they are until the next search.
    if (filtering) {
        grid_->setRowCount(1);
        suchlisteErstellen();
    }
}

void TFormKeywordsuche::suchlisteErstellen()
{
    SearchInput input;
    input.Keyword1 = ui->EditKeyword1->text();
    input.KeywordTeil = ui->EditKeywordTeil->text();
    input.Suchordner = ui->EditSuchordner->text();
    input.Suchstring = ui->EditSuchstring->text();
    input.Filter = filter_.condition;
    input.Sortierung = filter_.order;
    // buildSearchList fills app_.suchliste and the grid from the fields and the filter's condition
    // and order. It returns the text for MemoSQL; if it returns nothing, the memo, columns and
    // focus stay as they were.
    const auto shown = buildSearchList(app_, database_, *grid_, input);
    if (!shown)
        return;
    ui->MemoSQL->setPlainText(*shown);
    // Both sizings run after every search because the cell texts change.
    FitColumnsToWidth(*ui->SGSuche);
    AutoSizeColumns(*ui->SGSuche);
    // Row 1 is the first photo after the hidden title row. It becomes current, and the read-ahead
    // starts there.
    if (!app_.suchliste.isEmpty()) {
        grid_->setCurrentRow(1);
        readAhead_.BildbereichVorlesen(1);
    }
    ui->SGSuche->setFocus();
}

bool TFormKeywordsuche::SGSucheKeyDown(int key)
{
    switch (key) {
        case Qt::Key_Insert:
        case Qt::Key_M:
            // Returning true makes eventFilter consume the key, so Delete, for example, never also
            // reaches the table.
            ToggleMark(app_, PhotoMark::Keep);
            return true;
        case Qt::Key_Delete:
        case Qt::Key_D:
        case Qt::Key_L:
            ToggleMark(app_, PhotoMark::Delete);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            showViewer();
            return true;
        default:
            return false;
    }
}

void TFormKeywordsuche::SGSucheSelectCell(int row)
{
    // Row 0 is the title row and rows past lastIndex hold no photo. With lastIndex 5, only rows 1
    // to 5 read ahead.
    if (row < 1 || row > app_.suchliste.lastIndex())
        return;
    WriteLog(QStringLiteral("SGSuche select Cell"));
    // Reads ahead only while the search list is the active list; FormActivate makes it so.
    if (&app_.activeList() == &app_.suchliste)
        readAhead_.BildbereichVorlesen(row);
}

void TFormKeywordsuche::showViewer()
{
    // Does nothing when no row is current or only the title row is.
    if (grid_->currentRow() < 1)
        return;
    // The read-ahead must serve suchliste before the viewer shows the current photo.
    FormActivate();
    emit viewerRequested();
}

// ---- the keyword selection list -------------------------------------------------

void TFormKeywordsuche::SGAuswahlLaden()
{
    // The row number is kept, not the keyword. After the reload the same row number becomes
    // current again if it still exists, even when another keyword now stands there.
    const int noted = ui->SGAuswahl->currentIndex().row();
    auswahl_->setRowCount(0);
    // Each pair holds a keyword and its count text.
    const auto rows = loadKeywordChoices(database_, app_.dialogs);
    auswahl_->setRowCount(static_cast<int>(rows.size()));
    for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
        auswahl_->setItem(k, 0, new QStandardItem(rows[static_cast<std::size_t>(k)].first));
        auto* count = new QStandardItem(rows[static_cast<std::size_t>(k)].second);
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auswahl_->setItem(k, 1, count);
    }
    if (noted >= 0 && noted < auswahl_->rowCount())
        ui->SGAuswahl->setCurrentIndex(auswahl_->index(noted, 0));
}

// Returns the keyword found, or an empty string when none matches.
QString TFormKeywordsuche::SGAuswahlLocate(const QString& typed)
{
    QStringList keywords;
    keywords.reserve(auswahl_->rowCount());
    for (int k = 0; k < auswahl_->rowCount(); ++k)
        keywords.push_back(auswahl_->item(k, 0)->text());
    // A negative index means that no keyword matches the prefix.
    const int found = findKeywordByPrefix(keywords, typed);
    if (found < 0)
        return {};
    // Past the last row first, so that the list scrolls the found one into view.
    ui->SGAuswahl->scrollToBottom();
    ui->SGAuswahl->setCurrentIndex(auswahl_->index(found, 0));
    ui->SGAuswahl->scrollTo(auswahl_->index(found, 0));
    return keywords[found];
}

void TFormKeywordsuche::SGAuswahlDblClick()
{
    const QModelIndex current = ui->SGAuswahl->currentIndex();
    if (!current.isValid())
        return;
    // Takes the keyword from column 0, as a drop does, and searches through btnSuchenClick so that
    // lost marks are still confirmed.
    ui->EditKeyword1->setText(current.siblingAtColumn(0).data().toString());
    ui->EditKeywordTeil->clear();
    btnSuchenClick();
}

void TFormKeywordsuche::EditKeyword1KeyUp()
{
    QLineEdit* edit = ui->EditKeyword1;
    // The caret is kept so completion does not move it. Typing "Ber" with the caret at 3 shows
    // "Berlin" with the caret still after "Ber".
    const int caret = edit->cursorPosition();
    const QString keyword = SGAuswahlLocate(edit->text());
    // Text that matches nothing stays as typed. Text already equal to the keyword found is not set
    // again, so its caret is left alone.
    if (!keyword.isEmpty() && keyword != edit->text()) {
        edit->setText(keyword);
        edit->setCursorPosition(caret);
    }
}

void TFormKeywordsuche::EditKeywordTeilEditingDone()
{
    // A non-empty part clears the whole keyword; an empty part leaves it.
    if (!ui->EditKeywordTeil->text().isEmpty())
        ui->EditKeyword1->clear();
}

void TFormKeywordsuche::EditSuchordnerEditingDone()
{
    // The field gets back the text Suchordner makes of what was typed.
    ui->EditSuchordner->setText(Suchordner(ui->EditSuchordner->text()));
}

void TFormKeywordsuche::FormShow()
{
    // The database is checked at every showing; an empty problem means it can be used.
    const QString problem = database_.check().problem();
    // The stored values replace whatever was typed before the window closed.
    applySettings(database_.windowSettings());
    if (!problem.isEmpty()) {
        app_.dialogs.showMsg(problem);
        // Closed once the showing is complete: a window hidden inside its
        // own show event would stay on the screen.
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
        return;
    }
    // The keyword list loads only when the database can be used.
    SGAuswahlLaden();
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
    // The update gets the form's inputs and two callbacks: one writes a pictures folder back into
    // its field, the other enables or disables the whole window. If the connection fails, nothing
    // is reloaded.
    if (DBRecordErstellen(app_, database_, input, window).connectionFailed())
        return;
    // The stored keywords and the rows found may have changed.
    SGAuswahlLaden();
    // The search runs again only when a whole keyword is entered.
    if (!ui->EditKeyword1->text().isEmpty())
        suchlisteErstellen();
}

void TFormKeywordsuche::btnQuellpfadClick()
{
    // A cancelled choice returns nothing and leaves the field as it is.
    if (const auto folder = app_.dialogs.chooseFolder(ui->EditBilderordner->text()))
        ui->EditBilderordner->setText(*folder);
}

void TFormKeywordsuche::EditAbDatumExit()
{
    const QString text = ui->EditAbDatum->text();
    // An empty date is allowed. Text that AbDatum rejects brings a message but stays in the field.
    if (!text.isEmpty() && !AbDatum(text))
        app_.dialogs.showMsg(keyworddb::kDatumformatUnrichtig);
}

// ---- actions on the results ------------------------------------------------------

void TFormKeywordsuche::buildMenus()
{
    // The shared photo entries come first, then the removal entry after a separator.
    popup_ = new PhotoPopupMenu(app_, this);
    popup_->addSeparator();
    entfernen_ = popup_->addAction(QStringLiteral("Eintrag aus DB entfernen"), this,
                                   &TFormKeywordsuche::EntfernenClick);
    // The entry's visibility is decided at every opening, from whether this window is active at
    // that moment.
    connect(popup_, &QMenu::aboutToShow, this, [this] { entfernen_->setVisible(isActiveWindow()); });

    popupLoeschpfad_ = new QMenu(this);
    // Copies the chosen folder of deleted photos into the pictures folder, which the database
    // update reads.
    popupLoeschpfad_->addAction(QStringLiteral("Updatepfad in Bilderordner übernehmen"), this, [this] {
        const QModelIndex current = ui->SGLoeschpfad->currentIndex();
        if (current.isValid())
            ui->EditBilderordner->setText(current.data().toString());
    });
}

void TFormKeywordsuche::SGSucheMouseDown(QMouseEvent* event)
{
    // Needs at least one photo row: a row count of 2 means the title row and one photo.
    if (event->button() != Qt::RightButton || grid_->rowCount() < 2)
        return;
    const QModelIndex at = ui->SGSuche->indexAt(event->position().toPoint());
    // A right press on a photo makes it current; on empty space the current row stays, and the
    // menu opens anyway.
    if (at.isValid() && at.row() > 0)
        grid_->setCurrentRow(at.row());
    ui->SGSuche->setFocus();
    // Activates first, so the menu's actions on the current photo work on suchliste.
    FormActivate();
    popup_->popup(event->globalPosition().toPoint());
}

void TFormKeywordsuche::SGLoeschpfadMouseDown(QMouseEvent* event)
{
    // A right press on the empty list does nothing.
    if (event->button() != Qt::RightButton || loeschpfad_->rowCount() == 0)
        return;
    const QModelIndex at = ui->SGLoeschpfad->indexAt(event->position().toPoint());
    if (at.isValid())
        ui->SGLoeschpfad->setCurrentIndex(at);
    ui->SGLoeschpfad->setFocus();
    popupLoeschpfad_->popup(event->globalPosition().toPoint());
}

void TFormKeywordsuche::Toggle_Buttons()
{
    bool keep = false;
    bool remove = false;
    bool missing = false;
    // Stops at whichever ends first, suchliste or the grid's rows, so only marks of shown rows
    // count.
    for (int i = 1; i <= app_.suchliste.lastIndex() && i < grid_->rowCount(); ++i) {
        const PhotoMark mark = app_.suchliste[i].Mark;
        keep = keep || mark == PhotoMark::Keep;
        remove = remove || mark == PhotoMark::Delete;
        missing = missing || mark == PhotoMark::Missing;
    }
    ui->BitBtnLoeschen->setEnabled(remove);
    ui->BitBtnEntfernen->setEnabled(remove);
    ui->BitBtnVerwaiste->setEnabled(missing);
    // With one Keep mark and an empty output folder, the field shows an error and Export stays off
    // until a folder is set.
    const bool noFolder = keep && ui->EditAusgabeOrdner->text().isEmpty();
    ShowInputError(*ui->EditAusgabeOrdner, noFolder);
    ui->BitBtnExportieren->setEnabled(keep && !noFolder);
}

void TFormKeywordsuche::btnZielpfadClick()
{
    if (const auto folder = app_.dialogs.chooseFolder(ui->EditAusgabeOrdner->text())) {
        ui->EditAusgabeOrdner->setText(*folder);
        Toggle_Buttons();
    }
}

void TFormKeywordsuche::BitBtnExportierenClick()
{
    // When exportResults returns true, the focus goes to the output folder field.
    if (exportResults(app_, ui->EditAusgabeOrdner->text(), ui->CheckZielpfad->isChecked()))
        ui->EditAusgabeOrdner->setFocus();
}

void TFormKeywordsuche::BitBtnLoeschenClick(bool withCompanions)
{
    // An empty result means nothing was removed; the list and the grid stay as they are.
    const auto removal = removeWithCompanions(app_, database_, withCompanions);
    if (!removal)
        return;
    // loeschpfade() is read again for each folder, so a folder that appears twice in one removal
    // is also added only once.
    for (const QString& folder : removal->folders)
        if (!loeschpfade().contains(folder))
            loeschpfad_->appendRow(new QStandardItem(folder));
    refreshAfter(*removal);
}

void TFormKeywordsuche::BitBtnVerwaisteClick()
{
    if (const auto removal = removeOrphanRows(app_, database_))
        refreshAfter(*removal);
}

void TFormKeywordsuche::refreshAfter(const Removal& removal)
{
    suchlisteErstellen();
    SGAuswahlLaden();
    // The cursor stays near the place of the last removed photo.
    const int row = removal.lastIndex - removal.done;
    if (row > 0 && grid_->rowCount() > 1)
        grid_->setCurrentRow(std::min(row, grid_->rowCount() - 1));
}

void TFormKeywordsuche::btnTrucateClick()
{
    // If emptyTable returns false, nothing has changed.
    if (!emptyTable(app_, database_))
        return;
    // No photo and no keyword is stored any more.
    grid_->setRowCount(1);
    SGAuswahlLaden();
}

void TFormKeywordsuche::EntfernenClick()
{
    // The row number is taken before the reload, and after the search the same number becomes
    // current again if it still exists.
    const int row = grid_->currentRow();
    if (row < 1 || row > app_.suchliste.lastIndex())
        return;
    // Only the database entry for this photo's Path is removed.
    DBDelete(database_, app_.dialogs, app_.suchliste[row].Path);
    suchlisteErstellen();
    SGAuswahlLaden();
    if (row < grid_->rowCount())
        grid_->setCurrentRow(row);
}

QStringList TFormKeywordsuche::loeschpfade() const
{
    QStringList folders;
    // Reads column 0 of every row; the model has no title row of its own.
    for (int k = 0; k < loeschpfad_->rowCount(); ++k)
        folders << loeschpfad_->item(k, 0)->text();
    return folders;
}

void TFormKeywordsuche::SGLoeschpfadDblClick()
{
    const QModelIndex current = ui->SGLoeschpfad->currentIndex();
    // A double-click asks, through the signal, for the reorganisation on that folder.
    if (current.isValid())
        emit reorgRequested(current.data().toString());
}

}  // namespace lumora
