// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QSize>

namespace lumora {

// Centred horizontally, the top at a quarter of the free height; fractions dropped.
inline QPoint CenteredTopQuarter(QSize screen, QSize window)
{
    return {static_cast<int>((screen.width() - window.width()) * 0.5),
            static_cast<int>((screen.height() - window.height()) * 0.5 * 0.5)};
}

}  // namespace lumora
