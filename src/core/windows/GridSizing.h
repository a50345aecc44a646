// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QTableView;

namespace lumora {

// Widens the columns to their widest text (title or cell) and shares the
// grid's remaining width out equally; a grid whose texts are already wider
// than it keeps its columns.
void FitColumnsToWidth(QTableView& grid);

// Sets each column to its widest text (the title counted even where no title
// row shows) plus a margin.
void AutoSizeColumns(QTableView& grid);
// Makes the grid exactly as wide as its columns and as high as its rows,
// frame included, so that an overlay shows its content without scroll bars.
void FitGridWidth(QTableView& grid);
void FitGridHeight(QTableView& grid);

}  // namespace lumora
