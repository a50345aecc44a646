// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmReorg.h"

namespace lumora {

TFormReorg::TFormReorg(AppState& app) : app_(app)
{
    ui.setupUi(this);
}

}  // namespace lumora
