// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmFilter.h"
#include "ui_frmFilter.h"

#include "AppState.h"
#include "frmkeywordsuche.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace lumora {

namespace {

QString textOf(const QWidget* edit)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(edit))
        return combo->currentText();
    return static_cast<const QLineEdit*>(edit)->text();
}

}  // namespace

TFormFilter::TFormFilter(AppState& app, TFormKeywordsuche& keywordsuche)
    : app_(app), keywordsuche_(keywordsuche)
{
    ui = std::make_unique<Ui::TFormFilter>();
    ui->setupUi(this);
    using Kind = FilterInput::Kind;
    inputs_ = {
        {ui->ComboMake, QStringLiteral("make"), Kind::Text},
        {ui->ComboModel, QStringLiteral("model"), Kind::Text},
        {ui->ComboLens, QStringLiteral("lens"), Kind::Text},
        {ui->ComboFlashDesc, QStringLiteral("flashDesc"), Kind::Text},
        {ui->EditBreite, QStringLiteral("pixelXdimension"), Kind::Whole, ui->RadioBreiteKleiner,
         ui->RadioBreiteGleich, ui->RadioBreiteGroesser},
        {ui->EditHoehe, QStringLiteral("pixelYdimension"), Kind::Whole, ui->RadioHoeheKleiner,
         ui->RadioHoeheGleich, ui->RadioHoeheGroesser},
        {ui->EditBrennweite, QStringLiteral("FocalLength"), Kind::Whole, ui->RadioBrennweiteKleiner,
         ui->RadioBrennweiteGleich, ui->RadioBrennweiteGroesser},
        {ui->EditBlende, QStringLiteral("Fstops"), Kind::Decimal, ui->RadioBlendeKleiner,
         ui->RadioBlendeGleich, ui->RadioBlendeGroesser},
        {ui->EditISO, QStringLiteral("ISO"), Kind::Whole, ui->RadioISOKleiner, ui->RadioISOGleich,
         ui->RadioISOGroesser},
        {ui->ComboExposure, QStringLiteral("ExposureDez"), Kind::Exposure, ui->RadioExposureKleiner,
         ui->RadioExposureGleich, ui->RadioExposureGroesser},
        {ui->EditAufnahmedatum, QStringLiteral("AufnahmedatumZeit"), Kind::Text,
         ui->RadioAufnahmedatumKleiner, ui->RadioAufnahmedatumGleich, ui->RadioAufnahmedatumGroesser},
        {ui->EditBewertung, QStringLiteral("Rating"), Kind::Whole, ui->RadioBewertungKleiner,
         ui->RadioBewertungGleich, ui->RadioBewertungGroesser},
    };
    for (const Input& input : inputs_) {
        auto* combo = qobject_cast<QComboBox*>(input.edit);
        if (combo == nullptr) {
            connect(static_cast<QLineEdit*>(input.edit), &QLineEdit::textChanged, this,
                    &TFormFilter::buildCondition);
        } else if (input.kind != Kind::Exposure) {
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
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnClose, &QPushButton::clicked, this, &TFormFilter::btnCloseClick);
    FormCreate();
}

TFormFilter::~TFormFilter() = default;

// The program's start waits for this test, the host's echo included. An
// unusable database leaves the lists empty; typed values still filter.
void TFormFilter::FormCreate()
{
    ui->MemoWhere->clear();
    KeywordDatabase& database = keywordsuche_.database();
    if (!database.DBValid().isEmpty())
        return;
    const struct {
        const char* sql;
        const char* column;
        QComboBox* list;
    } lists[] = {
        {"select make FROM fotos group by make", "Make", ui->ComboMake},
        {"select Model FROM fotos group by Model", "Model", ui->ComboModel},
        {"select Lens FROM fotos group by Lens", "Lens", ui->ComboLens},
        {"select FlashDesc FROM fotos group by FlashDesc", "FlashDesc", ui->ComboFlashDesc},
        {"select Exposure,ExposureDez FROM fotos group by ExposureDez", "Exposure", ui->ComboExposure},
    };
    try {
        for (const auto& list : lists) {
            DbStatement query(database.connection(), list.sql);
            query.open();
            const int column = query.column(list.column);
            const QSignalBlocker quiet(list.list);
            list.list->clear();
            list.list->addItem(QString());
            while (query.next()) {
                const std::string_view value = query.text(column);
                if (!value.empty())
                    list.list->addItem(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
            }
        }
    } catch (const std::exception& error) {
        app_.dialogs.showMsg(QString::fromUtf8(error.what()));
    }
    database.DBClose();
}

void TFormFilter::buildCondition()
{
    std::vector<FilterInput> values;
    values.reserve(inputs_.size());
    for (const Input& input : inputs_) {
        FilterInput value{input.column, input.kind, textOf(input.edit)};
        if (input.kleiner != nullptr) {
            if (input.kleiner->isChecked())
                value.op = QStringLiteral("<");
            else if (input.gleich->isChecked())
                value.op = QStringLiteral("=");
            else if (input.groesser->isChecked())
                value.op = QStringLiteral(">");
            else
                value.op.reset();
        }
        values.push_back(value);
    }
    const FilterResult result = BuildFilter(values);
    if (result.failed >= 0) {
        app_.dialogs.showMsg(result.message);
        inputs_[static_cast<std::size_t>(result.failed)].edit->setFocus();
        return;
    }
    ui->MemoWhere->setPlainText(result.condition);
}

void TFormFilter::btnCloseClick()
{
    ui->MemoWhere->clear();
    reject();
}

QString TFormFilter::condition() const
{
    return ui->MemoWhere->toPlainText();
}

QString TFormFilter::sortItem() const
{
    for (const QRadioButton* item : ui->RadioGroupSortierung->findChildren<QRadioButton*>())
        if (item->isChecked())
            return item->text();
    return {};
}

}  // namespace lumora
