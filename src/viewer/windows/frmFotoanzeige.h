// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmFotoanzeige.h"

#include <QWidget>

class AppState;

class TFormFotoanzeige : public QWidget, public Ui::TFormFotoanzeige {
    Q_OBJECT
public:
    explicit TFormFotoanzeige(AppState& app, QWidget* parent = nullptr);

private:
    AppState& app_;
};
