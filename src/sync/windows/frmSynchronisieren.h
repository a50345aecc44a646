// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmSynchronisieren.h"

#include <QDialog>

class AppState;

class TFormSynchronisieren : public QDialog, public Ui::TFormSynchronisieren {
    Q_OBJECT
public:
    explicit TFormSynchronisieren(AppState& app, QWidget* parent = nullptr);

private:
    AppState& app_;
};
