// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhotoGrid.h"

#include <vector>

namespace lumora {

inline const QString kSpalteMark = QStringLiteral("Mark");
inline const QString kSpalteWarnung = QStringLiteral("Warnung");

// The seven columns of the main window's grid StringGrid1. "Warnung" holds
// the texts the import check writes; the others show the record.
std::vector<GridColumn> MainGridColumns();

}  // namespace lumora
