// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace lumora {

// Moves one file into the user's freedesktop.org trash, where file managers
// list it and can put it back. A file on the home volume goes to
// $XDG_DATA_HOME/Trash (default ~/.local/share/Trash); a file on another
// volume goes to that volume's own trash ($topdir/.Trash/$uid or
// $topdir/.Trash-$uid), so a photo is never copied between disks. Missing
// trash folders are created.
//
// Returns 0 when the file is in the trash. Otherwise returns the errno value
// of the step that failed (ENOENT for a missing file, EISDIR for a folder);
// the file then stays where it was and no .trashinfo is left behind.
int MoveFileToTrash(const QString& path);

}  // namespace lumora
