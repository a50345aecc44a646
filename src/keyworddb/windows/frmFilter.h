// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FilterCondition.h"
#include "KeywordDatabase.h"

#include <QDialog>
#include <memory>

class QRadioButton;
class QWidget;

namespace Ui {
class TFormFilter;
}

namespace lumora {

class AppState;
class KeywordDatabase;

// Restricts the keyword search by camera data and chooses the order of
// keyword searches. Made once at the program's start; its inputs keep their
// values between showings. What it shows is the choice: the searches read it.
class TFormFilter : public QDialog {
    Q_OBJECT
public:
    // Tests the database once and fills the value lists.
    TFormFilter(AppState& app, KeywordDatabase& database, FilterChoice& choice);
    ~TFormFilter() override;

    // Shows the dialog until it is closed, then says how by filterChosen.
    void choose();

signals:
    // accepted: closed with "OK".
    void filterChosen(bool accepted);

private:
    // One input with its comparison buttons (none for the four lists).
    struct Input {
        QWidget* edit;
        FilterField field;
        QRadioButton* kleiner = nullptr;
        QRadioButton* gleich = nullptr;
        QRadioButton* groesser = nullptr;
    };

    void FormCreate();
    void fillLists(ServerStart start);
    void buildCondition();
    void btnCloseClick();

    void takeSortOrder();

    std::unique_ptr<Ui::TFormFilter> ui;
    AppState& app_;
    KeywordDatabase& database_;
    FilterChoice& choice_;
    std::vector<Input> inputs_;
    // The lists wait for the database's first use.
    bool listsPostponed_ = false;
};

}  // namespace lumora
