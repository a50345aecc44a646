// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormSynchronisieren;
}

namespace lumora {

class AppState;

class TFormSynchronisieren : public QDialog {
    Q_OBJECT
public:
    explicit TFormSynchronisieren(AppState& app);
    ~TFormSynchronisieren() override;

private:
    std::unique_ptr<Ui::TFormSynchronisieren> ui;
    AppState& app_;
};

}  // namespace lumora
