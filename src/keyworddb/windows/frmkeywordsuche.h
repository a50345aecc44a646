// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmkeywordsuche.h"

#include <QWidget>

class AppState;

class TFormKeywordsuche : public QWidget, public Ui::TFormKeywordsuche {
    Q_OBJECT
public:
    explicit TFormKeywordsuche(AppState& app, QWidget* parent = nullptr);

private:
    AppState& app_;
};
