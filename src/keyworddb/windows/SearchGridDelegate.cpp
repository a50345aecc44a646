// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchGridDelegate.h"

#include "MarkIcons.h"
#include "Marks.h"
#include "PhotoGrid.h"

#include <QApplication>
#include <QPainter>

namespace lumora {

SearchGridDelegate::SearchGridDelegate(PhotoGrid& grid, QObject* parent)
    : QStyledItemDelegate(parent), grid_(grid), markColumn_(ColumnByTitle(grid, QStringLiteral("Mark")))
{
}

void SearchGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    const int row = index.row();
    // Every other column, row 0 and any row at or past the list's count keep the default painting;
    // the row number is used as the index into grid_.list() as it stands.
    if (index.column() != markColumn_ || row < 1 || row >= grid_.list().count()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background and selection as usual; the picture instead of the letter.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The text is cleared so the style draws only the background, focus and selection; the mark's
    // picture is then painted over the whole cell rect.
    cell.text.clear();
    const QWidget* widget = option.widget;
    // The view's own style when the option names a widget, else the application's.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    PaintMarkIcon(*painter, option.rect, grid_.list()[row].Mark);
}

}  // namespace lumora
