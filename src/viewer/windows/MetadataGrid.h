// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QTableWidget;

namespace lumora {

class TPhotoList;

// Fills a two-column grid with the labelled metadata of row r of the list
// and makes its first row the current one. A record without metadata, or a
// row outside the list, leaves one empty row.
void FillMetadataPanel(QTableWidget& grid, const TPhotoList& list, int r);

}  // namespace lumora
