// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TForm8;
}

namespace lumora {

class AppState;

// The first-steps welcome window.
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
