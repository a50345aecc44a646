// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordValues.h"

#include <QStyledItemDelegate>

namespace lumora {

class PhotoGrid;

// Draws the main grid: the marks as icons and the warning column in the
// colours of its warning level.
class MainGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    MainGridDelegate(PhotoGrid& grid, const WarnLevel& listWarningLevel, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    PhotoGrid& grid_;
    const WarnLevel& listWarningLevel_;
    int markColumn_;
    int warningColumn_;
};

}  // namespace lumora
