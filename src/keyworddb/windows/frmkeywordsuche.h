// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmkeywordsuche.h"

#include <QWidget>

namespace lumora {

class AppState;

class TFormKeywordsuche : public QWidget {
    Q_OBJECT
public:
    Ui::TFormKeywordsuche ui;

    explicit TFormKeywordsuche(AppState& app);

private:
    AppState& app_;
};

}  // namespace lumora
