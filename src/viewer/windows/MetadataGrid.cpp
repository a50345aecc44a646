// SPDX-License-Identifier: GPL-3.0-or-later
#include "MetadataGrid.h"

#include "Bildrecord.h"
#include "MetadataPanel.h"

#include <QTableWidget>

namespace lumora {

// Clears the grid to one empty row, which stays when r is outside 1 to the list's last index or
// the record yields no labelled rows; otherwise each label and value pair fills columns 0 and 1,
// the grid owning the new items.
void FillMetadataPanel(QTableWidget& grid, const TPhotoList& list, int r)
{
    grid.clearContents();
    grid.setRowCount(1);
    if (r < 1 || r > list.lastIndex())
        return;
    const auto rows = MetadataPanelRows(list[r]);
    if (rows.empty())
        return;
    grid.setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        grid.setItem(i, 0, new QTableWidgetItem(rows[static_cast<std::size_t>(i)].first));
        grid.setItem(i, 1, new QTableWidgetItem(rows[static_cast<std::size_t>(i)].second));
    }
    grid.setCurrentCell(0, 0);
}

}  // namespace lumora
