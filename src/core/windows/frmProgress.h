// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmProgress.h"

#include <QDialog>

namespace lumora {

class AppState;

// The progress window of the long operations; the user cannot close it,
// only press "Abbruch".
class TFormProgress : public QDialog {
    Q_OBJECT
public:
    Ui::TFormProgress ui;

    explicit TFormProgress(AppState& app);

public slots:
    void btnAbbruchClick();
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppState& app_;
};

}  // namespace lumora
