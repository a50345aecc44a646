// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmnavigation.h"

TFormNavigation::TFormNavigation(AppState& app, QWidget* parent) : QWidget(parent), app_(app)
{
    setupUi(this);
}
