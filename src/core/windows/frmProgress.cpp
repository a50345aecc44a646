// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmProgress.h"
#include "ui_frmProgress.h"

#include "AppState.h"

#include <QCloseEvent>

namespace lumora {

// No parent widget; the flags ask for a title bar with no close button.
TFormProgress::TFormProgress(AppState& app)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), app_(app)
{
    ui = std::make_unique<Ui::TFormProgress>();
    ui->setupUi(this);
    connect(ui->btnAbbruch, &QPushButton::clicked, this, &TFormProgress::btnAbbruchClick);
}

void TFormProgress::btnAbbruchClick()
{
    // Only the flag is set here; the window stays and nothing is stopped at this point.
    app_.ProgressCancelled = true;
}

void TFormProgress::closeEvent(QCloseEvent* event)
{
    // Ignoring every close request keeps the window open, for example when the window system asks
    // it to close.
    event->ignore();
}

TFormProgress::~TFormProgress() = default;

}  // namespace lumora
