// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmReorg.h"

#include <QDialog>

namespace lumora {

class AppState;

class TFormReorg : public QDialog {
    Q_OBJECT
public:
    Ui::TFormReorg ui;

    explicit TFormReorg(AppState& app);

private:
    AppState& app_;
};

}  // namespace lumora
