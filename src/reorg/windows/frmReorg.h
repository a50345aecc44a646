// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormReorg;
}

namespace lumora {

class AppState;

class TFormReorg : public QDialog {
    Q_OBJECT
public:
    explicit TFormReorg(AppState& app);
    ~TFormReorg() override;

private:
    std::unique_ptr<Ui::TFormReorg> ui;
    AppState& app_;
};

}  // namespace lumora
