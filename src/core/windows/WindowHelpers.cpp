// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowHelpers.h"

#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QImage>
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
