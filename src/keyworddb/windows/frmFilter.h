// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormFilter;
}

namespace lumora {

class AppState;
class TFormKeywordsuche;

class TFormFilter : public QDialog {
    Q_OBJECT
public:
    // Tests the keyword window's database once, when the program starts.
    TFormFilter(AppState& app, TFormKeywordsuche& keywordsuche);
    ~TFormFilter() override;

    // The condition the search adds to its statement; empty: none.
    QString condition() const;
    // The chosen ordering clause; empty while none is chosen.
    QString sortItem() const;

private:
    std::unique_ptr<Ui::TFormFilter> ui;
    void FormCreate();

    AppState& app_;
    TFormKeywordsuche& keywordsuche_;
};

}  // namespace lumora
