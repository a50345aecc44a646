// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>

namespace lumora {

// Centred horizontally, the top at a quarter of the free height; fractions dropped.
inline QPoint CenteredTopQuarter(QSize screen, QSize window)
{
    return {static_cast<int>((screen.width() - window.width()) * 0.5),
            static_cast<int>((screen.height() - window.height()) * 0.5 * 0.5)};
}

// The client area of a window centred in the available area of its screen,
// frame included, and shrunk where the designed size with the frame would
// not fit there (the designed size is a starting size, not a promise), but
// not below the window's minimum. A window larger than the screen even then
// keeps its top left corner, and with it the title bar, on the screen.
inline QRect CentredInside(const QRect& available, QSize designed, QSize minimum, const QMargins& frame)
{
    const QSize size = designed.boundedTo(available.size().shrunkBy(frame)).expandedTo(minimum);
    const QSize outer = size.grownBy(frame);
    const QPoint frameTopLeft =
        available.topLeft() + QPoint(std::max(0, (available.width() - outer.width()) / 2),
                                     std::max(0, (available.height() - outer.height()) / 2));
    return {frameTopLeft + QPoint(frame.left(), frame.top()), size};
}

}  // namespace lumora
