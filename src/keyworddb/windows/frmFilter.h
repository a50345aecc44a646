// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmFilter.h"

#include <QDialog>

namespace lumora {

class AppState;

class TFormFilter : public QDialog {
    Q_OBJECT
public:
    Ui::TFormFilter ui;

    explicit TFormFilter(AppState& app);

private:
    AppState& app_;
};

}  // namespace lumora
