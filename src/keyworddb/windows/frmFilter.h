// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FilterCondition.h"

#include <QDialog>
#include <memory>

class QRadioButton;
class QWidget;

namespace Ui {
class TFormFilter;
}

namespace lumora {

class AppState;
class TFormKeywordsuche;

// Restricts the keyword search by camera data and chooses the order of
// keyword searches. Made once at the program's start; its inputs keep their
// values between showings.
class TFormFilter : public QDialog {
    Q_OBJECT
public:
    // Tests the keyword window's database once and fills the value lists.
    TFormFilter(AppState& app, TFormKeywordsuche& keywordsuche);
    ~TFormFilter() override;

    // The condition the search adds to its statement; empty: none.
    QString condition() const;
    // The chosen ordering clause; empty while none is chosen.
    QString sortItem() const;

private:
    // One input with its comparison buttons (none for the four lists).
    struct Input {
        QWidget* edit;
        QString column;
        FilterInput::Kind kind;
        QRadioButton* kleiner = nullptr;
        QRadioButton* gleich = nullptr;
        QRadioButton* groesser = nullptr;
    };

    void FormCreate();
    void buildCondition();
    void btnCloseClick();

    std::unique_ptr<Ui::TFormFilter> ui;
    AppState& app_;
    TFormKeywordsuche& keywordsuche_;
    std::vector<Input> inputs_;
};

}  // namespace lumora
