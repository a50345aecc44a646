// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmProgress.h"

#include "AppState.h"

#include <QCloseEvent>

namespace lumora {

TFormProgress::TFormProgress(AppState& app)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), app_(app)
{
    ui.setupUi(this);
    connect(ui.btnAbbruch, &QPushButton::clicked, this, &TFormProgress::btnAbbruchClick);
}

void TFormProgress::btnAbbruchClick()
{
    app_.ProgressCancelled = true;
}

void TFormProgress::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

}  // namespace lumora
