// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmErsteSchritte.h"
#include "ui_frmErsteSchritte.h"

#include "AppState.h"
#include "ErrorReport.h"
#include "Help.h"
#include "WindowHelpers.h"

namespace lumora {

TForm8::TForm8(AppState& app) : app_(app)
{
    ui = std::make_unique<Ui::TForm8>();
    ui->setupUi(this);
    LoadLumoraResources();
    ui->Image1->setPixmap(QPixmap(QStringLiteral(":/lumora/welcome.svg")));
    connect(ui->btnOK, &QPushButton::clicked, this, &TForm8::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TForm8::btnCancelClick);
}

void TForm8::writeErsteSchritte()
{
    if (!ui->checkErsteSchritte->isChecked())
        return;
    // Reported here, once: left to the event loop's guard, the error would
    // keep the window open, and every further click would repeat it.
    RunReported(app_.dialogs,
                [this] { app_.store.write(QStringLiteral("ErsteSchritte"), QStringLiteral("N")); });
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

TForm8::~TForm8() = default;

}  // namespace lumora
