// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QTableView;

namespace lumora {

// Widens the columns to their widest text (title or cell) and shares the
// grid's remaining width out equally; a grid whose texts are already wider
// than it keeps its columns.
void FitColumnsToWidth(QTableView& grid);

}  // namespace lumora
