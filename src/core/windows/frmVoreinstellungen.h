// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmVoreinstellungen.h"

#include <QDialog>

class AppState;

// The settings dialog: "Speichern" closes it with OK, "Abbrechen" with Cancel.
class TFormVoreinstellungen : public QDialog, public Ui::TFormVoreinstellungen {
    Q_OBJECT
public:
    explicit TFormVoreinstellungen(AppState& app, QWidget* parent = nullptr);

public slots:
    void btnOKClick();
    void btnCancelClick();

private:
    AppState& app_;
};
