// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TFormNavigation;
}

namespace lumora {

class AppState;

class TFormNavigation : public QWidget {
    Q_OBJECT
public:
    explicit TFormNavigation(AppState& app);
    ~TFormNavigation() override;

private:
    std::unique_ptr<Ui::TFormNavigation> ui;
    AppState& app_;
};

}  // namespace lumora
