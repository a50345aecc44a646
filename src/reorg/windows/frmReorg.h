// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmReorg.h"

#include <QDialog>

class AppState;

class TFormReorg : public QDialog, public Ui::TFormReorg {
    Q_OBJECT
public:
    explicit TFormReorg(AppState& app, QWidget* parent = nullptr);

private:
    AppState& app_;
};
