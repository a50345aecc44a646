// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowHelpers.h"

#include "WindowPlacement.h"

#include <QGuiApplication>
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

}  // namespace lumora
