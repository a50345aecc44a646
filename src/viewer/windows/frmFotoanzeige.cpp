// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmFotoanzeige.h"

namespace lumora {

TFormFotoanzeige::TFormFotoanzeige(AppState& app) : app_(app)
{
    ui.setupUi(this);
}

}  // namespace lumora
