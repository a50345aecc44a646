// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmSynchronisieren.h"

#include <QDialog>

namespace lumora {

class AppState;

class TFormSynchronisieren : public QDialog {
    Q_OBJECT
public:
    Ui::TFormSynchronisieren ui;

    explicit TFormSynchronisieren(AppState& app);

private:
    AppState& app_;
};

}  // namespace lumora
