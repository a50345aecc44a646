// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmFilter.h"
#include "ui_frmFilter.h"

#include "frmkeywordsuche.h"

#include <QRadioButton>

namespace lumora {

TFormFilter::TFormFilter(AppState& app, TFormKeywordsuche& keywordsuche)
    : app_(app), keywordsuche_(keywordsuche)
{
    ui = std::make_unique<Ui::TFormFilter>();
    ui->setupUi(this);
    FormCreate();
}

// The program's start waits for this test, the host's echo included. An
// unusable database leaves the dialog closed with empty lists.
void TFormFilter::FormCreate()
{
    KeywordDatabase& database = keywordsuche_.database();
    if (database.DBValid().isEmpty())
        database.DBClose();
}

TFormFilter::~TFormFilter() = default;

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
