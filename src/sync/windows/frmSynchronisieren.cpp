// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSynchronisieren.h"

namespace lumora {

TFormSynchronisieren::TFormSynchronisieren(AppState& app) : app_(app)
{
    ui.setupUi(this);
}

}  // namespace lumora
