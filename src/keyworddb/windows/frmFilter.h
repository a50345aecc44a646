// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormFilter;
}

namespace lumora {

class AppState;

class TFormFilter : public QDialog {
    Q_OBJECT
public:
    explicit TFormFilter(AppState& app);
    ~TFormFilter() override;

private:
    std::unique_ptr<Ui::TFormFilter> ui;
    AppState& app_;
};

}  // namespace lumora
