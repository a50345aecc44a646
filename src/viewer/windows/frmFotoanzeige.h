// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmFotoanzeige.h"

#include <QWidget>

namespace lumora {

class AppState;

class TFormFotoanzeige : public QWidget {
    Q_OBJECT
public:
    Ui::TFormFotoanzeige ui;

    explicit TFormFotoanzeige(AppState& app);

private:
    AppState& app_;
};

}  // namespace lumora
