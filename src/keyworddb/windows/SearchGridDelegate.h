// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

namespace lumora {

class PhotoGrid;

// Draws the result grid's marks as pictures.
class SearchGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    SearchGridDelegate(PhotoGrid& grid, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    PhotoGrid& grid_;
    int markColumn_;
};

}  // namespace lumora
