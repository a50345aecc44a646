// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridSizing.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include <cmath>
#include <vector>

namespace lumora {

// Measures each column's title and the text of every visible row in the grid's font, with no
// margin added. Columns change only when the measured widths fit the viewport; the spare width is
// then shared equally. Example: viewport 500, widths 100, 150 and 200 make 450; the 50 spare
// pixels give 16.67 each, rounded to 17, so the columns become 117, 167 and 217.
void FitColumnsToWidth(QTableView& grid)
{
    const QAbstractItemModel* model = grid.model();
    // Returning on zero columns also keeps the division by widths.size() below from dividing by
    // zero.
    if (!model || model->columnCount() == 0)
        return;
    const QFontMetrics metrics(grid.font());
    std::vector<int> widths;
    int sum = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        int width = metrics.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString());
        // Hidden rows are skipped here, unlike in AutoSizeColumns, so a filtered-out long text
        // does not widen its column.
        for (int r = 0; r < model->rowCount(); ++r)
            if (!grid.isRowHidden(r))
                width = std::max(width, metrics.horizontalAdvance(model->index(r, c).data().toString()));
        widths.push_back(width);
        sum += width;
    }
    const int available = grid.viewport()->width();
    // Here the columns keep the widths they had, not the measured ones.
    if (sum >= available)
        return;
    // Rounded to the nearest whole pixel, a half to the even neighbour.
    const int extra = static_cast<int>(
        std::nearbyint(static_cast<double>(available - sum) / static_cast<double>(widths.size())));
    for (int c = 0; c < static_cast<int>(widths.size()); ++c)
        grid.setColumnWidth(c, widths[static_cast<std::size_t>(c)] + extra);
}

// The title gets 2 pixels extra and every row counts, hidden or not. Example: a title 40 wide and
// cells at most 30 wide give max(42, 30) = 42, plus 10, so 52.
void AutoSizeColumns(QTableView& grid)
{
    const QAbstractItemModel* model = grid.model();
    if (!model)
        return;
    const QFontMetrics metrics(grid.font());
    for (int c = 0; c < model->columnCount(); ++c) {
        int width = 2 + metrics.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < model->rowCount(); ++r)
            width = std::max(width, metrics.horizontalAdvance(model->index(r, c).data().toString()));
        grid.setColumnWidth(c, width + 10);
    }
}

void FitGridWidth(QTableView& grid)
{
    const QAbstractItemModel* model = grid.model();
    // The frame width counts twice, once per side; only the column widths are added, and the
    // height is left as it is.
    int width = 2 * grid.frameWidth();
    for (int c = 0; model && c < model->columnCount(); ++c)
        width += grid.columnWidth(c);
    grid.resize(width, grid.height());
}

void FitGridHeight(QTableView& grid)
{
    const QAbstractItemModel* model = grid.model();
    // As in FitGridWidth, the frame counts twice and only the row heights are added; the width
    // stays.
    int height = 2 * grid.frameWidth();
    for (int r = 0; model && r < model->rowCount(); ++r)
        height += grid.rowHeight(r);
    grid.resize(grid.width(), height);
}

}  // namespace lumora
