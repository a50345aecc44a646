// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ImportTexts.h"
#include "PhotoGrid.h"

#include <vector>

namespace lumora {

// The seven columns of the main window's grid StringGrid1. "Warnung" holds
// the texts the import check writes; the others show the record. The window
// finds "Mark" and "Warnung" by their titles (import::kSpalteMark, …).
std::vector<GridColumn> MainGridColumns();

}  // namespace lumora
