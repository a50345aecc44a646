// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmnavigation.h"

namespace lumora {

TFormNavigation::TFormNavigation(AppState& app) : app_(app)
{
    ui.setupUi(this);
}

}  // namespace lumora
