// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmVoreinstellungen.h"

#include "WindowHelpers.h"

TFormVoreinstellungen::TFormVoreinstellungen(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setupUi(this);
    connect(btnOK, &QPushButton::clicked, this, &TFormVoreinstellungen::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFormVoreinstellungen::btnCancelClick);
    PlaceCenteredTopQuarter(*this);
}

void TFormVoreinstellungen::btnOKClick()
{
    accept();
}

void TFormVoreinstellungen::btnCancelClick()
{
    reject();
}
