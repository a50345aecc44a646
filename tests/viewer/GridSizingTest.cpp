// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridSizing.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

TEST(AnOverlayGrid, takesItsWidestTextsAndShowsAllItsRowsAndColumnsWithoutScrolling)
{
    QTableWidget grid(3, 2);
    grid.horizontalHeader()->hide();
    grid.verticalHeader()->hide();
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The titles are set even though the header is hidden. Column 0's expected width below still
    // uses its long title, so hidden titles count toward a column's width.
    grid.setHorizontalHeaderLabels({"Ein sehr langer Titel, auch wenn er nicht zu sehen ist", "B"});
    grid.setItem(0, 0, new QTableWidgetItem("Marke"));
    grid.setItem(1, 1, new QTableWidgetItem("Ein Wert, der breiter ist als sein Titel"));
    const QFontMetrics metrics(grid.font());

    // Expected widths: column 0 is its title's advance plus 2 plus 10, and column 1 is its widest
    // cell plus 10. Here the cell is wider than its title "B".
    AutoSizeColumns(grid);
    EXPECT_EQ(grid.columnWidth(0),
              2 + metrics.horizontalAdvance("Ein sehr langer Titel, auch wenn er nicht zu sehen ist") + 10);
    EXPECT_EQ(grid.columnWidth(1),
              metrics.horizontalAdvance("Ein Wert, der breiter ist als sein Titel") + 10);

    grid.show();
    // With both scroll bars off, the fitted viewport must equal the total of the column widths and
    // row heights, so nothing is cut off and nothing is padded.
    FitGridWidth(grid);
    FitGridHeight(grid);
    EXPECT_EQ(grid.viewport()->width(), grid.columnWidth(0) + grid.columnWidth(1));
    EXPECT_EQ(grid.viewport()->height(), grid.rowHeight(0) + grid.rowHeight(1) + grid.rowHeight(2));
}

}  // namespace
