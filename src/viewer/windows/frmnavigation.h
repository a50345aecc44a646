// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmnavigation.h"

#include <QWidget>

namespace lumora {

class AppState;

class TFormNavigation : public QWidget {
    Q_OBJECT
public:
    Ui::TFormNavigation ui;

    explicit TFormNavigation(AppState& app);

private:
    AppState& app_;
};

}  // namespace lumora
