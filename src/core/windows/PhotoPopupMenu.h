// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>

#include <functional>

namespace lumora {

class AppState;

// The pop-up menu of the photo grids. Its items work on the active list and
// the active grid, so the same menu serves every window that shows photos;
// a window may add items of its own below them.
class PhotoPopupMenu : public QMenu {
    Q_OBJECT
public:
    // afterMark runs after every change of marks made from the menu (the
    // main window checks its import flags again).
    PhotoPopupMenu(AppState& app, QWidget* parent, std::function<void()> afterMark = {});
};

}  // namespace lumora
