// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSynchronisieren.h"

TFormSynchronisieren::TFormSynchronisieren(AppState& app) : app_(app)
{
    ui.setupUi(this);
}
