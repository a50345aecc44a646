// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TForm8;
}

namespace lumora {

class AppState;

// The first-steps welcome window. Both buttons close it, also when the
// ticked "do not show again" cannot be stored (that is reported once).
class TForm8 : public QDialog {
    Q_OBJECT
public:
    explicit TForm8(AppState& app);
    ~TForm8() override;

public slots:
    void btnOKClick();
    void btnCancelClick();

private:
    std::unique_ptr<Ui::TForm8> ui;
    void writeErsteSchritte();

    AppState& app_;
};

}  // namespace lumora
