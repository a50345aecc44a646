// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QString>
#include <QTest>

namespace lumora {

// Opens a grid's pop-up menu with a right click on a row, as the user does,
// and clicks the visible item of that caption. False when no menu opened or
// it has no such visible item (the menu is closed then).
inline bool chooseFromPopup(QAbstractItemView* view, int row, const QString& item)
{
    const QPoint at = view->visualRect(view->model()->index(row, 1)).center();
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr)
        return false;
    for (QAction* action : menu->actions()) {
        if (action->text() == item && action->isVisible()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
    }
    menu->close();
    return false;
}

}  // namespace lumora
