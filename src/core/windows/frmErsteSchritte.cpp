// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmErsteSchritte.h"

#include "AppState.h"
#include "Help.h"
#include "WindowHelpers.h"

TForm8::TForm8(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setupUi(this);
    LoadLumoraResources();
    Image1->setPixmap(QPixmap(QStringLiteral(":/lumora/welcome.svg")));
    connect(btnOK, &QPushButton::clicked, this, &TForm8::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TForm8::btnCancelClick);
}

void TForm8::writeErsteSchritte()
{
    if (checkErsteSchritte->isChecked())
        app_.store.write(QStringLiteral("ErsteSchritte"), QStringLiteral("N"));
}

void TForm8::btnOKClick()
{
    writeErsteSchritte();
    ShowHelp(app_.shell, app_.dialogs, QStringLiteral("ersteschritte"));
    accept();
}

void TForm8::btnCancelClick()
{
    writeErsteSchritte();
    reject();
}
