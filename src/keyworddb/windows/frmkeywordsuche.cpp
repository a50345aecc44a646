// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmkeywordsuche.h"

TFormKeywordsuche::TFormKeywordsuche(AppState& app, QWidget* parent) : QWidget(parent), app_(app)
{
    setupUi(this);
}
