// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TFormFotoanzeige;
}

namespace lumora {

class AppState;

class TFormFotoanzeige : public QWidget {
    Q_OBJECT
public:
    explicit TFormFotoanzeige(AppState& app);
    ~TFormFotoanzeige() override;

private:
    std::unique_ptr<Ui::TFormFotoanzeige> ui;
    AppState& app_;
};

}  // namespace lumora
