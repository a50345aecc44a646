// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmErsteSchritte.h"

#include <QDialog>

class AppState;

// The first-steps welcome window.
class TForm8 : public QDialog, public Ui::TForm8 {
    Q_OBJECT
public:
    explicit TForm8(AppState& app, QWidget* parent = nullptr);

public slots:
    void btnOKClick();
    void btnCancelClick();

private:
    void writeErsteSchritte();

    AppState& app_;
};
