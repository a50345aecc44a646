// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmkeywordsuche.h"
#include "ui_frmkeywordsuche.h"

namespace lumora {

TFormKeywordsuche::TFormKeywordsuche(AppState& app) : app_(app)
{
    ui = std::make_unique<Ui::TFormKeywordsuche>();
    ui->setupUi(this);
}

TFormKeywordsuche::~TFormKeywordsuche() = default;

}  // namespace lumora
