// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmReorg.h"

TFormReorg::TFormReorg(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setupUi(this);
}
