// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmReorg.h"
#include "ui_frmReorg.h"

namespace lumora {

TFormReorg::TFormReorg(AppState& app) : app_(app)
{
    ui = std::make_unique<Ui::TFormReorg>();
    ui->setupUi(this);
}

TFormReorg::~TFormReorg() = default;

}  // namespace lumora
