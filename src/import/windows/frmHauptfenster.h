// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmHauptfenster.h"

#include <QWidget>

#include <memory>

class AppState;
class PhotoGrid;
struct Roster;

// The main (import) window; closing it ends the program.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT
public:
    TForm1(AppState& app, Roster& roster, QWidget* parent = nullptr);
    ~TForm1() override;

    PhotoGrid& grid() { return *grid_; }

    // Applies the stored settings to the window and the program-wide values.
    void init_all();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void ReadRegistry();

    AppState& app_;
    Roster& roster_;
    std::unique_ptr<PhotoGrid> grid_;
    bool shown_ = false;
};
