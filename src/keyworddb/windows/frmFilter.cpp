// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmFilter.h"

TFormFilter::TFormFilter(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setupUi(this);
}
