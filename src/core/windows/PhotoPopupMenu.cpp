// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoPopupMenu.h"

#include "AppState.h"
#include "DesktopShell.h"
#include "Marks.h"
#include "PhotoGrid.h"

#include <QFileInfo>

#include <optional>
#include <utility>

namespace lumora {

// Every action holds app by reference, so app must outlive the menu.
PhotoPopupMenu::PhotoPopupMenu(AppState& app, QWidget* parent, std::function<void()> afterMark)
    : QMenu(parent)
{
    // With no active grid the row counts as 0, and rows below 1 or past lastIndex() give no path,
    // so every item then does nothing.
    const auto currentPath = [&app]() -> std::optional<QString> {
        const PhotoGrid* grid = app.activeGrid();
        const int row = grid != nullptr ? grid->currentRow() : 0;
        if (row < 1 || row > app.activeList().lastIndex())
            return std::nullopt;
        return app.activeList()[row].Path;
    };
    // afterMark is moved into this lambda once and shared by the four mark items; an empty
    // function is skipped.
    const auto marked = [afterMark = std::move(afterMark)] {
        if (afterMark)
            afterMark();
    };

    // When the file manager cannot be shown, the folder of the file is reported, not the file
    // itself.
    addAction(QStringLiteral("Verzeichnis im Explorer öffnen"), this, [&app, currentPath] {
        if (const auto path = currentPath(); path && !app.shell.showInFileManager(*path))
            ReportNotOpened(app.dialogs, QFileInfo(*path).absolutePath());
    });
    addAction(QStringLiteral("Mit Standardprogramm öffnen"), this, [&app, currentPath] {
        // Here the failure report names the file path itself.
        if (const auto path = currentPath(); path && !app.shell.openWithFileManager(*path))
            ReportNotOpened(app.dialogs, *path);
    });
    addSeparator();
    // Each mark item runs afterMark after its change, so the caller can react to the new marks.
    addAction(QStringLiteral("Markieren D (löschen)"), this, [&app, marked] {
        ToggleMark(app, PhotoMark::Delete);
        marked();
    });
    addAction(QStringLiteral("Markieren M (kopieren)"), this, [&app, marked] {
        ToggleMark(app, PhotoMark::Keep);
        marked();
    });
    addSeparator();
    addAction(QStringLiteral("Alle markieren D"), this, [&app, marked] {
        MarkAll(app, PhotoMark::Delete);
        marked();
    });
    addAction(QStringLiteral("Alle markieren M"), this, [&app, marked] {
        MarkAll(app, PhotoMark::Keep);
        marked();
    });
}

}  // namespace lumora
