// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmFotoanzeige.h"

TFormFotoanzeige::TFormFotoanzeige(AppState& app, QWidget* parent) : QWidget(parent), app_(app)
{
    setupUi(this);
}
