// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmnavigation.h"
#include "ui_frmnavigation.h"

namespace lumora {

TFormNavigation::TFormNavigation(AppState& app) : app_(app)
{
    ui = std::make_unique<Ui::TFormNavigation>();
    ui->setupUi(this);
}

TFormNavigation::~TFormNavigation() = default;

}  // namespace lumora
