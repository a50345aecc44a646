// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowHelpers.h"

#include "ErrorColour.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

// The resource initialiser Qt generates lives in the global namespace.
static void initLumoraResources()
{
    Q_INIT_RESOURCE(lumora);
}

namespace lumora {

void PlaceCenteredTopQuarter(QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window.move(CenteredTopQuarter(screen->size(), window.size()));
}

void ShowInputError(QWidget& control, bool bad)
{
    auto* combo = qobject_cast<QComboBox*>(&control);
    QWidget& painted = combo && combo->lineEdit() ? *combo->lineEdit() : control;
    QPalette palette = painted.palette();
    const QPalette normal = QApplication::palette(&painted);
    // Base fills edits and tick boxes, Window the rest of a check box or a
    // group of radio buttons.
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window})
        palette.setColor(role, bad ? kErrorColour : normal.color(role));
    painted.setPalette(palette);
    painted.setAutoFillBackground(bad);
}

void LoadLumoraResources()
{
    static const bool loaded = [] {
        initLumoraResources();
        return true;
    }();
    Q_UNUSED(loaded);
}

void fitPicture(QLabel* box, const QImage& image)
{
    if (image.isNull()) {
        box->clear();
        return;
    }
    box->setPixmap(
        QPixmap::fromImage(image.scaled(box->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace lumora
