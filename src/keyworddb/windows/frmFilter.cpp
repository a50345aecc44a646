// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmFilter.h"
#include "ui_frmFilter.h"

#include "AppState.h"
#include "KeywordDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace lumora {

namespace {

QString textOf(const QWidget* edit)
{
    // An edit that is not a combo box is taken to be a QLineEdit without a check, so every edit in
    // inputs_ must be one of the two.
    if (const auto* combo = qobject_cast<const QComboBox*>(edit))
        return combo->currentText();
    return static_cast<const QLineEdit*>(edit)->text();
}

}  // namespace

TFormFilter::TFormFilter(AppState& app, KeywordDatabase& database, FilterChoice& choice)
    : app_(app), database_(database), choice_(choice)
{
    ui = std::make_unique<Ui::TFormFilter>();
    ui->setupUi(this);
    using Field = FilterField;
    // The order of inputs_ matters: buildCondition passes the values in this order, and
    // BuildFilter's failed index points back into it. The four lists have no radio buttons, so
    // their operator is never set.
    inputs_ = {
        {ui->ComboMake, Field::Make},
        {ui->ComboModel, Field::Model},
        {ui->ComboLens, Field::Lens},
        {ui->ComboFlashDesc, Field::FlashDesc},
        {ui->EditBreite, Field::Width, ui->RadioBreiteKleiner, ui->RadioBreiteGleich,
         ui->RadioBreiteGroesser},
        {ui->EditHoehe, Field::Height, ui->RadioHoeheKleiner, ui->RadioHoeheGleich, ui->RadioHoeheGroesser},
        {ui->EditBrennweite, Field::FocalLength, ui->RadioBrennweiteKleiner, ui->RadioBrennweiteGleich,
         ui->RadioBrennweiteGroesser},
        {ui->EditBlende, Field::Aperture, ui->RadioBlendeKleiner, ui->RadioBlendeGleich,
         ui->RadioBlendeGroesser},
        {ui->EditISO, Field::Iso, ui->RadioISOKleiner, ui->RadioISOGleich, ui->RadioISOGroesser},
        {ui->ComboExposure, Field::Exposure, ui->RadioExposureKleiner, ui->RadioExposureGleich,
         ui->RadioExposureGroesser},
        {ui->EditAufnahmedatum, Field::CaptureDate, ui->RadioAufnahmedatumKleiner,
         ui->RadioAufnahmedatumGleich, ui->RadioAufnahmedatumGroesser},
        {ui->EditBewertung, Field::Rating, ui->RadioBewertungKleiner, ui->RadioBewertungGleich,
         ui->RadioBewertungGroesser},
    };
    for (const Input& input : inputs_) {
        auto* combo = qobject_cast<QComboBox*>(input.edit);
        if (combo == nullptr) {
            connect(static_cast<QLineEdit*>(input.edit), &QLineEdit::textChanged, this,
                    &TFormFilter::buildCondition);
        } else if (input.field != Field::Exposure) {
            connect(combo, &QComboBox::currentTextChanged, this, &TFormFilter::buildCondition);
        } else {
            // "1/250" is typed through "1" and "1/": no message before the
            // field is left.
            connect(combo, &QComboBox::currentTextChanged, this, [this](const QString& text) {
                if (!ExposureBeingTyped(text))
                    buildCondition();
            });
            connect(combo->lineEdit(), &QLineEdit::editingFinished, this, &TFormFilter::buildCondition);
        }
        for (QRadioButton* button : {input.kleiner, input.gleich, input.groesser})
            if (button != nullptr)
                connect(button, &QRadioButton::toggled, this, [this](bool on) {
                    if (on)
                        buildCondition();
                });
    }
    // The condition as shown, typed into the field included.
    connect(ui->MemoWhere, &QPlainTextEdit::textChanged, this,
            [this] { choice_.condition = ui->MemoWhere->toPlainText(); });
    // Every toggle rereads all four buttons, so the one switched off does no harm.
    for (QRadioButton* order :
         {ui->RadioSortierung1, ui->RadioSortierung2, ui->RadioSortierung3, ui->RadioSortierung4})
        connect(order, &QRadioButton::toggled, this, &TFormFilter::takeSortOrder);
    // Takes the order the form starts with, before any button is toggled.
    takeSortOrder();
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnClose, &QPushButton::clicked, this, &TFormFilter::btnCloseClick);
    // Clears the condition and fills the lists without starting a private server.
    FormCreate();
}

TFormFilter::~TFormFilter() = default;

void TFormFilter::FormCreate()
{
    ui->MemoWhere->clear();
    fillLists(ServerStart::AtFirstUse);
}

// The program's start waits for this test, the host's echo included; it
// runs before the message and progress windows exist, so nothing at the start
// may wait with a notice or report: a private server is left for the
// dialog's first showing, and so are lists the table cannot give, which that
// showing reads again and then says why. An unusable database leaves the
// lists empty; typed values still filter.
void TFormFilter::fillLists(ServerStart start)
{
    KeywordSession session = database_.check(start);
    // Remembered so that choose() reads the lists again with ServerStart::Now.
    listsPostponed_ = session.postponed();
    if (!session.isOpen()) {
        // Only a dialog's showing reports the problem; at the program's start nothing is shown.
        if (start == ServerStart::Now && !session.problem().isEmpty())
            app_.dialogs.showMsg(session.problem());
        return;
    }
    const struct {
        FilterField field;
        QComboBox* list;
    } lists[] = {
        {FilterField::Make, ui->ComboMake},         {FilterField::Model, ui->ComboModel},
        {FilterField::Lens, ui->ComboLens},         {FilterField::FlashDesc, ui->ComboFlashDesc},
        {FilterField::Exposure, ui->ComboExposure},
    };
    try {
        for (const auto& list : lists) {
            const QStringList values = StoredValues(session.connection(), list.field);
            // Blocked so that refilling a list does not fire currentTextChanged and rebuild the
            // condition.
            const QSignalBlocker quiet(list.list);
            list.list->clear();
            // An empty first entry, so a list can show no value, which textOf then reads as empty
            // text.
            list.list->addItem(QString());
            list.list->addItems(values);
        }
    } catch (const std::exception& error) {
        // At the program's start a failed read empties every list and leaves them for the first
        // showing, which reads them again and then shows the error.
        if (start == ServerStart::AtFirstUse) {
            for (const auto& list : lists) {
                const QSignalBlocker quiet(list.list);
                list.list->clear();
            }
            listsPostponed_ = true;
            return;
        }
        // With ServerStart::Now the error is shown; lists filled before the throw keep their
        // values.
        app_.dialogs.showMsg(QString::fromUtf8(error.what()));
    }
}

void TFormFilter::buildCondition()
{
    std::vector<FilterInput> values;
    values.reserve(inputs_.size());
    for (const Input& input : inputs_) {
        FilterInput value{input.field, textOf(input.edit)};
        // An input with a "kleiner" button is taken to have the other two as well; with none
        // checked the operator is cleared.
        if (input.kleiner != nullptr) {
            if (input.kleiner->isChecked())
                value.op = FilterOperator::Less;
            else if (input.gleich->isChecked())
                value.op = FilterOperator::Equal;
            else if (input.groesser->isChecked())
                value.op = FilterOperator::Greater;
            else
                value.op.reset();
        }
        values.push_back(value);
    }
    const FilterResult result = BuildFilter(values);
    // A failed index of 0 or more is the position in values, which follows inputs_, so that field
    // gets the focus; the shown condition stays as it was.
    if (result.failed >= 0) {
        app_.dialogs.showMsg(result.message);
        inputs_[static_cast<std::size_t>(result.failed)].edit->setFocus();
        return;
    }
    // Setting the text fires textChanged, which copies it into choice_.condition.
    ui->MemoWhere->setPlainText(result.condition);
}

void TFormFilter::btnCloseClick()
{
    // Clearing the memo also empties choice_.condition through its textChanged connection before
    // the dialog is rejected.
    ui->MemoWhere->clear();
    reject();
}

void TFormFilter::takeSortOrder()
{
    // RadioSortierung2, or no checked button, gives DateDescending.
    if (ui->RadioSortierung1->isChecked())
        choice_.order = SortOrder::DateAscending;
    else if (ui->RadioSortierung3->isChecked())
        choice_.order = SortOrder::RatingAscending;
    else if (ui->RadioSortierung4->isChecked())
        choice_.order = SortOrder::RatingDescending;
    else
        choice_.order = SortOrder::DateDescending;
}

void TFormFilter::choose()
{
    // Lists left over at the start are read now, when a failure can be reported.
    if (listsPostponed_)
        fillLists(ServerStart::Now);
    emit filterChosen(app_.dialogs.runModal(*this));
}

}  // namespace lumora
