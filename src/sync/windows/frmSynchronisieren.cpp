// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSynchronisieren.h"
#include "ui_frmSynchronisieren.h"

namespace lumora {

TFormSynchronisieren::TFormSynchronisieren(AppState& app) : app_(app)
{
    ui = std::make_unique<Ui::TFormSynchronisieren>();
    ui->setupUi(this);
}

TFormSynchronisieren::~TFormSynchronisieren() = default;

}  // namespace lumora
