// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmkeywordsuche.h"

namespace lumora {

TFormKeywordsuche::TFormKeywordsuche(AppState& app) : app_(app)
{
    ui.setupUi(this);
}

}  // namespace lumora
