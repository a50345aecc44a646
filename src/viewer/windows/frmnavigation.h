// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmnavigation.h"

#include <QWidget>

class AppState;

class TFormNavigation : public QWidget, public Ui::TFormNavigation {
    Q_OBJECT
public:
    explicit TFormNavigation(AppState& app, QWidget* parent = nullptr);

private:
    AppState& app_;
};
