// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmErsteSchritte.h"

#include <QDialog>

namespace lumora {

class AppState;

// The first-steps welcome window.
class TForm8 : public QDialog {
    Q_OBJECT
public:
    Ui::TForm8 ui;

    explicit TForm8(AppState& app);

public slots:
    void btnOKClick();
    void btnCancelClick();

private:
    void writeErsteSchritte();

    AppState& app_;
};

}  // namespace lumora
