// SPDX-License-Identifier: GPL-3.0-or-later
#include "MarkIcons.h"

#include <QIcon>

namespace lumora {

// The three icons are loaded from the resources once, on the first call, and reused. Keep, Delete
// and Missing each have a picture; any other mark draws nothing.
void PaintMarkIcon(QPainter& painter, const QRect& cell, PhotoMark mark)
{
    static const QIcon keep(QStringLiteral(":/lumora/mark-m.svg"));
    static const QIcon remove(QStringLiteral(":/lumora/mark-d.svg"));
    static const QIcon missing(QStringLiteral(":/lumora/mark-f.svg"));
    const QIcon* icon = mark == PhotoMark::Keep      ? &keep
                        : mark == PhotoMark::Delete  ? &remove
                        : mark == PhotoMark::Missing ? &missing
                                                     : nullptr;
    if (icon != nullptr)
        icon->paint(&painter, QRect(cell.left() + 5, cell.top(), 20, 20));
}

}  // namespace lumora
