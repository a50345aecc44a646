// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QImage;
class QLabel;
class QWidget;

namespace lumora {

// Places the window as the main window stands: centred horizontally, its top
// at a quarter of the free height of the primary screen.
void PlaceCenteredTopQuarter(QWidget& window);

// Makes the program's pictures (":/lumora/...") available. They live in a
// static library, whose resource initialiser the linker would otherwise drop.
void LoadLumoraResources();

// Colours a control light red while its content is unusable (or could not
// be read), and gives it its normal colours back afterwards. An editable
// combo box is coloured in its edit.
void ShowInputError(QWidget& control, bool bad);

// Shows an image in a picture box centred, proportional and shrunk to fit;
// a null image empties the box.
void fitPicture(QLabel* box, const QImage& image);

}  // namespace lumora
