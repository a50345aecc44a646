// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace lumora {

// Places the window as the main window stands: centred horizontally, its top
// at a quarter of the free height of the primary screen.
void PlaceCenteredTopQuarter(QWidget& window);

// Makes the program's pictures (":/lumora/...") available. They live in a
// static library, whose resource initialiser the linker would otherwise drop.
void LoadLumoraResources();

}  // namespace lumora
