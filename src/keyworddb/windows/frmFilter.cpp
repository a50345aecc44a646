// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmFilter.h"
#include "ui_frmFilter.h"

namespace lumora {

TFormFilter::TFormFilter(AppState& app) : app_(app)
{
    ui = std::make_unique<Ui::TFormFilter>();
    ui->setupUi(this);
}

TFormFilter::~TFormFilter() = default;

}  // namespace lumora
