// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmFilter.h"

#include <QDialog>

class AppState;

class TFormFilter : public QDialog, public Ui::TFormFilter {
    Q_OBJECT
public:
    explicit TFormFilter(AppState& app, QWidget* parent = nullptr);

private:
    AppState& app_;
};
