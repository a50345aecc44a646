// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmFilter.h"

namespace lumora {

TFormFilter::TFormFilter(AppState& app) : app_(app)
{
    ui.setupUi(this);
}

}  // namespace lumora
