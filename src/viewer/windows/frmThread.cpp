// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmThread.h"
#include "ui_frmThread.h"

#include "ReadAhead.h"

#include <QGuiApplication>
#include <QScreen>

namespace lumora {

TFormThread::TFormThread(ReadAhead& readAhead)
{
    ui = std::make_unique<Ui::TFormThread>();
    ui->setupUi(this);
    // The fixed size is set before placing, since the move below uses height().
    resize(666, 137);
    // At the left screen edge, near the bottom.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        // The window's top goes height plus 60 pixels above the usable bottom: with bottom() 1039
        // and height 137 it lands at y 842.
        move(free.left(), free.bottom() - height() - 60);
    }
    connect(&readAhead, &ReadAhead::showStatus, ui->LabelStatus, &QLabel::setText);
    // Both labels change together on each binding change, so the grid name and its list stay in
    // step.
    connect(&readAhead, &ReadAhead::bindingChanged, this,
            [this](const QString& gridName, const QString& binding) {
                ui->LabelSG->setText(gridName);
                ui->labelPointer->setText(binding);
            });
}

TFormThread::~TFormThread() = default;

}  // namespace lumora
