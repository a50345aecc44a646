// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TFormKeywordsuche;
}

namespace lumora {

class AppState;

class TFormKeywordsuche : public QWidget {
    Q_OBJECT
public:
    explicit TFormKeywordsuche(AppState& app);
    ~TFormKeywordsuche() override;

private:
    std::unique_ptr<Ui::TFormKeywordsuche> ui;
    AppState& app_;
};

}  // namespace lumora
