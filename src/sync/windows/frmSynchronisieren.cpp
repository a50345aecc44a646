// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSynchronisieren.h"
#include "ui_frmSynchronisieren.h"

#include "AppState.h"
#include "ErrorColour.h"
#include "Help.h"
#include "NameScheme.h"
#include "SyncCopy.h"
#include "SyncGrid.h"
#include "SyncList.h"

#include <QDate>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QShowEvent>

#include <algorithm>

namespace lumora {

namespace {
const QColor kQuelleVorhanden(162, 224, 240);
// Widths in Column order. The two date columns are widened further below when the font needs it.
constexpr int kColumnWidths[SyncGridModel::kColumns] = {120, 100, 380, 260, 120, 161, 360};
constexpr int kHeaderHeight = 22;
const QString kSynclisteErstellenStart = QStringLiteral("Syncliste Erstellen START");
const QString kTagNichtKleiner0 =
    QStringLiteral("Tag darf nicht kleiner 0 sein. Korrigieren Sie bei Bedarf die Richtung ( + / - ).");
const QString kWertNichtGroesser59 = QStringLiteral("Wert darf nicht grösser als 59 sein.");
// %1 and %2 are the two full source paths, and %3 is the target path they share.
const QString kGleichesZiel = QStringLiteral(
    "Zwei Fotos bekämen dasselbe Ziel \"%3\": \"%1\" und \"%2\". Ist derselbe Ordner als Quelle 1 "
    "und Quelle 2 gewählt? Synchronisieren ist erst möglich, wenn jedes Foto ein eigenes Ziel hat.");

QString directionText(OffsetDirection direction)
{
    return direction == OffsetDirection::Back ? QStringLiteral("-") : QStringLiteral("+");
}

// Only one trailing slash is removed, and a path that is "/" alone stays as it is. For example,
// "/a/b/" becomes "/a/b".
QString withoutTrailingSlash(QString path)
{
    if (path.endsWith(u'/') && path.size() > 1)
        path.chop(1);
    return path;
}
}  // namespace

TFormSynchronisieren::TFormSynchronisieren(AppState& app) : app_(app)
{
    ui = std::make_unique<Ui::TFormSynchronisieren>();
    ui->setupUi(this);
    // The list must hold its header element before the model is made, because the model maps row r
    // to list element r + 1.
    syncliste_.emplace_back();

    model_ = new SyncGridModel(syncliste_, this);
    ui->StringGrid1->setModel(model_);
    ui->StringGrid1->setItemDelegate(new SyncGridDelegate(this));
    QHeaderView* header = ui->StringGrid1->horizontalHeader();
    header->setFixedHeight(kHeaderHeight);
    for (int c = 0; c < SyncGridModel::kColumns; ++c)
        header->resizeSection(c, kColumnWidths[c]);
    // The date columns were sized for a smaller font; a date must not be cut.
    const int dateWidth =
        ui->StringGrid1->fontMetrics().horizontalAdvance(QStringLiteral("0000:00:00 00:00:00")) + 12;
    // std::max only ever widens a date column; it never makes one narrower than its listed width.
    for (const int c : {SyncGridModel::Aufnahmedatum, SyncGridModel::NeuesDatum})
        header->resizeSection(c, std::max(kColumnWidths[c], dateWidth));
    connect(ui->StringGrid1, &QTableView::clicked, this, &TFormSynchronisieren::StringGrid1Click);

    // One validator is shared by all four fields. The pattern "[0-9]*" also lets a field be empty.
    const auto digitsOnly =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (QLineEdit* edit : {ui->EditT, ui->EditH, ui->EditM, ui->EditS})
        edit->setValidator(digitsOnly);
    // Only hours, minutes and seconds are checked against 59; days have no upper limit here.
    for (QLineEdit* edit : {ui->EditH, ui->EditM, ui->EditS})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { offsetEditingDone(edit); });
    const std::pair<UpDown*, OffsetUnit> upDowns[] = {{ui->UpDownT, OffsetUnit::Days},
                                                      {ui->UpDownH, OffsetUnit::Hours},
                                                      {ui->UpDownM, OffsetUnit::Minutes},
                                                      {ui->UpDownS, OffsetUnit::Seconds}};
    for (const auto& [upDown, unit] : upDowns)
        connect(upDown, &UpDown::stepped, this, [this, unit = unit](int step) { upDownClick(unit, step); });
    showDirection(direction_);
    // The label does not send clicks itself, so eventFilter turns a left-button release on it into
    // a change of direction.
    ui->LabelRichtung->installEventFilter(this);

    for (QLineEdit* edit : {ui->editQuellpfad1, ui->editQuellpfad2, ui->editZielpfad, ui->editPrefix}) {
        // The filter stores the text when the field gets focus, so that EditEditingDone can tell a
        // real change from merely leaving the field.
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { EditEditingDone(edit); });
    }
    connect(ui->btnQuellpfad1, &QPushButton::clicked, this,
            [this] { folderButtonClick(ui->editQuellpfad1, true); });
    connect(ui->btnQuellpfad2, &QPushButton::clicked, this,
            [this] { folderButtonClick(ui->editQuellpfad2, true); });
    connect(ui->btnZielpfad, &QPushButton::clicked, this,
            [this] { folderButtonClick(ui->editZielpfad, false); });
    for (QCheckBox* box : {ui->checkUnterordner1, ui->checkUnterordner2})
        connect(box, &QCheckBox::toggled, this, &TFormSynchronisieren::synclisteErstellen);

    connect(ui->ButtonDatum, &QPushButton::clicked, this, &TFormSynchronisieren::ButtonDatumClick);
    connect(ui->btnSyncwizzard, &QPushButton::clicked, this, &TFormSynchronisieren::btnSyncwizzardClick);
    connect(ui->btnSync, &QPushButton::clicked, this, &TFormSynchronisieren::btnSyncClick);
    connect(ui->btnHilfe, &QPushButton::clicked, this, &TFormSynchronisieren::btnHilfeClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &TFormSynchronisieren::btnCloseClick);
    // Synchronising stays off until a listing has been shown without errors.
    ui->btnSync->setEnabled(false);
}

TFormSynchronisieren::~TFormSynchronisieren() = default;

QTableView& TFormSynchronisieren::grid() const
{
    return *ui->StringGrid1;
}

void TFormSynchronisieren::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show sent by the window system, such as restoring a minimised window, keeps the user's
    // fields. Only a show started by the program refills them from the settings and rebuilds the
    // list.
    if (event->spontaneous())
        return;
    ui->editZielpfad->setText(app_.settings.TargetRoot);
    ui->editImportdatum->setText(FormatImportDate(QDate::currentDate(), app_.settings.Datumformat));
    {
        // Setting the box is not the user's change: one rebuild follows.
        const QSignalBlocker blocker(ui->checkExifDatumAendern);
        ui->checkExifDatumAendern->setChecked(app_.settings.ExifDatumAendern);
    }
    synclisteErstellen();
    // This runs after synclisteErstellen has set the label's visibility, so on opening the label
    // is hidden whatever the boxes say.
    ui->LabelUnterordner->hide();
}

bool TFormSynchronisieren::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->LabelRichtung && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        LabelRichtungClick();
        // Returning true consumes the release, so the label does nothing else with it.
        return true;
    }
    // Every watched line edit writes to the same RememberedText. This works because only one field
    // has focus at a time.
    if (event->type() == QEvent::FocusIn)
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            RememberedText = edit->text();
    return QDialog::eventFilter(watched, event);
}

bool TFormSynchronisieren::Eingabefehler()
{
    // Only source 1 is checked here. The colour is set in both cases, so an earlier error colour
    // goes away once the folder exists.
    const bool missing = !QFileInfo(ui->editQuellpfad1->text()).isDir();
    QPalette palette = ui->editQuellpfad1->palette();
    palette.setColor(QPalette::Base, missing ? kErrorColour : kQuelleVorhanden);
    ui->editQuellpfad1->setPalette(palette);
    if (missing)
        ui->editQuellpfad1->setFocus();
    return missing;
}

void TFormSynchronisieren::synclisteErstellen()
{
    app_.logs.WriteProgramLine(kSynclisteErstellenStart);
    // Sync is disabled and the grid emptied before reading, so a failed read leaves no stale rows
    // and no enabled button.
    ui->btnSync->setEnabled(false);
    ui->LabelUnterordner->setVisible(ui->checkUnterordner1->isChecked() ||
                                     ui->checkUnterordner2->isChecked());
    model_->clear();
    // Resetting to Ready clears an error title left from the previous listing.
    model_->setStatus(SyncStatus::Ready);
    if (Eingabefehler()) {
        model_->setStatus(SyncStatus::InputError);
        return;
    }
    // The cleaned paths are written back to the fields, so reading and the later naming both use
    // the same text.
    ui->editQuellpfad1->setText(withoutTrailingSlash(ui->editQuellpfad1->text()));
    ui->editQuellpfad2->setText(withoutTrailingSlash(ui->editQuellpfad2->text()));
    if (!readSyncSources(app_, {ui->editQuellpfad1->text(), ui->checkUnterordner1->isChecked()},
                         {ui->editQuellpfad2->text(), ui->checkUnterordner2->isChecked()}, syncliste_)) {
        model_->setStatus(SyncStatus::InputError);
        return;
    }
    SyncListe_to_Stringrid();
}

void TFormSynchronisieren::SyncListe_to_Stringrid()
{
    // The selected photo is remembered by its path before the clear, because re-sorting can move
    // it to another row.
    const QModelIndex current = ui->StringGrid1->currentIndex();
    const QString SelectedPath = current.isValid() ? model_->photo(current.row()).FullPath : QString();
    ui->editZielpfad->setText(withoutTrailingSlash(ui->editZielpfad->text()));

    model_->clear();
    const SyncOffset offset = offsetFromFields(direction_, ui->EditT->text(), ui->EditH->text(),
                                               ui->EditM->text(), ui->EditS->text());
    const SyncArrangement arranged =
        arrangeSyncList(syncliste_,
                        {ui->editZielpfad->text(), ui->editPrefix->text(), ui->editImportdatum->text(),
                         ui->editQuellpfad1->text(), ui->editQuellpfad2->text(), offset},
                        app_.settings, app_.dialogs, app_.logs);
    // Unreadable dates only mark the title as an error; the list is still shown if naming worked.
    if (!arranged.datesRead)
        model_->setStatus(SyncStatus::InputError);
    // If naming failed, the grid stays empty even though the list holds photos, and sync stays
    // disabled.
    if (!arranged.named)
        return;
    folderName_ = arranged.folderName;
    model_->fill();
    if (model_->rowCount() > 0) {
        // If the photo that was selected is no longer listed, the first row is selected instead.
        int row = 0;
        for (int r = 0; r < model_->rowCount(); ++r) {
            if (model_->photo(r).FullPath == SelectedPath) {
                row = r;
                break;
            }
        }
        ui->StringGrid1->setCurrentIndex(model_->index(row, SyncGridModel::Filename));
    }
    if (arranged.sameTarget) {
        // sameTarget holds list indices, so they index syncliste_ directly rather than through the
        // model's row mapping.
        const SyncRecord& first = syncliste_[arranged.sameTarget->first];
        const SyncRecord& second = syncliste_[arranged.sameTarget->second];
        app_.dialogs.showMsg(
            kGleichesZiel.arg(first.FullPath, second.FullPath, first.TargetDir + u'/' + first.TargetName));
    }
    // status() includes a target conflict, so sync is enabled only when neither reading, naming
    // nor targets reported an error.
    ui->btnSync->setEnabled(model_->status() == SyncStatus::Ready);
}

void TFormSynchronisieren::folderButtonClick(QLineEdit* edit, bool fillFromSetting)
{
    // The text is remembered before it is filled from the setting, so the prefilled root alone
    // does not count as a change. If the dialog is cancelled, that prefill stays in the field
    // without a rebuild.
    const QString remembered = edit->text();
    if (fillFromSetting && edit->text().isEmpty())
        edit->setText(app_.settings.TargetRoot);
    const std::optional<QString> chosen = app_.dialogs.chooseFolder(edit->text());
    if (!chosen)
        return;
    edit->setText(*chosen);
    if (*chosen != remembered)
        synclisteErstellen();
}

void TFormSynchronisieren::EditEditingDone(QLineEdit* edit)
{
    // Leaving a field without changing its text does not rebuild the list.
    if (edit->text() == RememberedText)
        return;
    RememberedText = edit->text();
    synclisteErstellen();
}

void TFormSynchronisieren::offsetEditingDone(QLineEdit* edit)
{
    // A value of 59 or less is kept. A larger one is replaced by "00" after the message.
    if (!offsetFieldTooLarge(edit->text()))
        return;
    app_.dialogs.showMsg(kWertNichtGroesser59);
    edit->setText(QStringLiteral("00"));
}

OffsetFields TFormSynchronisieren::offsetFields() const
{
    return {ui->EditT->text(), ui->EditH->text(), ui->EditM->text(), ui->EditS->text()};
}

void TFormSynchronisieren::showOffsetFields(const OffsetFields& fields)
{
    ui->EditT->setText(fields.T);
    ui->EditH->setText(fields.H);
    ui->EditM->setText(fields.M);
    ui->EditS->setText(fields.S);
}

void TFormSynchronisieren::upDownClick(OffsetUnit unit, int step)
{
    OffsetFields fields = offsetFields();
    const bool stepped = stepOffset(fields, unit, step);
    // The fields are shown even when the step was refused, and the message then explains why the
    // day did not go below 0.
    showOffsetFields(fields);
    if (!stepped)
        app_.dialogs.showMsg(kTagNichtKleiner0);
}

void TFormSynchronisieren::LabelRichtungClick()
{
    // Only the direction changes here; the dates are shifted again when ButtonDatumClick rebuilds
    // the list.
    showDirection(reversed(direction_));
}

void TFormSynchronisieren::showDirection(OffsetDirection direction)
{
    direction_ = direction;
    ui->LabelRichtung->setText(directionText(direction));
}

void TFormSynchronisieren::btnSyncwizzardClick()
{
    wizard_.start(app_.dialogs);
}

void TFormSynchronisieren::StringGrid1Click()
{
    const QModelIndex current = ui->StringGrid1->currentIndex();
    if (!current.isValid())
        return;
    // The same click also selects the row as usual. The wizard gives an offset only after its last
    // confirmation, and then only the direction and fields are filled; the dates themselves change
    // on ButtonDatumClick.
    if (const std::optional<WizardOffset> offset =
            wizard_.photoClicked(model_->photo(current.row()), app_.dialogs)) {
        showDirection(offset->direction);
        showOffsetFields({offset->T, offset->H, offset->M, offset->S});
    }
}

void TFormSynchronisieren::ButtonDatumClick()
{
    SyncListe_to_Stringrid();
}

void TFormSynchronisieren::btnSyncClick()
{
    // The button stays off while copying. The callback lets runSyncCopy disable and enable the
    // whole dialog.
    ui->btnSync->setEnabled(false);
    const SyncCopyResult result =
        runSyncCopy(app_, syncliste_,
                    {ui->editZielpfad->text(), folderName_, ui->checkExifDatumAendern->isChecked(),
                     [this](bool enabled) { setEnabled(enabled); }});
    switch (result.end) {
        case SyncCopyEnd::RootExists:
            // Only an existing target root enables the button again, so the user can change the
            // target and retry. After a cancel or a failure it stays off, and a failure also shows
            // the system error title.
            ui->btnSync->setEnabled(true);
            break;
        case SyncCopyEnd::Cancelled:
            break;
        case SyncCopyEnd::Failed:
            model_->setStatus(SyncStatus::CopyError);
            break;
        case SyncCopyEnd::Done:
            accept();
            break;
    }
}

void TFormSynchronisieren::btnHilfeClick()
{
    ShowHelp(app_.shell, app_.dialogs, QStringLiteral("synchronisieren"));
}

void TFormSynchronisieren::btnCloseClick()
{
    reject();
}

}  // namespace lumora
