// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowHelpers.h"

#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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
        Q_INIT_RESOURCE(lumora);
        return true;
    }();
    Q_UNUSED(loaded);
}
