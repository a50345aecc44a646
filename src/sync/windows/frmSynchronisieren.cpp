// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSynchronisieren.h"

TFormSynchronisieren::TFormSynchronisieren(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setupUi(this);
}
