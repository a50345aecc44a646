// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmFotoanzeige.h"
#include "ui_frmFotoanzeige.h"

namespace lumora {

TFormFotoanzeige::TFormFotoanzeige(AppState& app) : app_(app)
{
    ui = std::make_unique<Ui::TFormFotoanzeige>();
    ui->setupUi(this);
}

TFormFotoanzeige::~TFormFotoanzeige() = default;

}  // namespace lumora
