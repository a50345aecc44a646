// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordValues.h"

#include <QRect>

class QPainter;

namespace lumora {

// Draws a photo's mark picture (20 x 20 pixels, 5 pixels right of the
// cell's left edge, at its top); nothing for a photo without a mark.
void PaintMarkIcon(QPainter& painter, const QRect& cell, PhotoMark mark);

}  // namespace lumora
