// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainGridDelegate.h"

#include "ImportCheck.h"
#include "MainGridColumns.h"
#include "MarkIcons.h"
#include "Marks.h"
#include "PhotoGrid.h"

#include <QApplication>
#include <QPainter>

namespace lumora {

// Paints two columns of the main photo grid by hand and leaves every other cell to the standard
// delegate: the mark column as an icon for the row's record, the warning column as its text in
// colours chosen from the record and the list's warning level. The grid and the warning level are
// held by reference and read at each paint, so a changed level shows at the next repaint; both
// column numbers are looked up by title once, when the delegate is made.
MainGridDelegate::MainGridDelegate(PhotoGrid& grid, const WarnLevel& listWarningLevel, QObject* parent)
    : QStyledItemDelegate(parent),
      grid_(grid),
      listWarningLevel_(listWarningLevel),
      markColumn_(ColumnByTitle(grid, import::kSpalteMark)),
      warningColumn_(ColumnByTitle(grid, import::kSpalteWarnung))
{
}

void MainGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    const int row = index.row();
    const bool ownColumn = index.column() == markColumn_ || index.column() == warningColumn_;
    // Row 0 holds the titles, and rows at or past the list's count have no record, so both keep
    // the standard painting.
    if (!ownColumn || row < 1 || row >= grid_.list().count()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background and selection as usual, without its text.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    cell.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    const TBildrecord& e = grid_.list()[row];
    if (index.column() == markColumn_) {
        PaintMarkIcon(*painter, option.rect, e.Mark);
        return;
    }
    const WarningCellColours colours = WarningCellColoursFor(e, listWarningLevel_);
    if (colours.background)
        painter->fillRect(option.rect, *colours.background);
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QColor normal = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->setPen(colours.text.value_or(normal));
    painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    painter->restore();
}

}  // namespace lumora
