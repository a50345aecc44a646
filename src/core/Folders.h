// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace lumora {

enum class FolderParents {
    MustExist,  // a missing parent is an error: a mistyped root is the user's to fix, not ours to invent
    Create,     // missing folders above are made first, as `mkdir -p` does
};

// Makes the folder `path`, readable for everyone as folders of photos are
// (the umask applies). True when a folder stands at `path` afterwards, also
// when it stood there before; false with errno telling why otherwise
// (EEXIST: a file stands there; ENOENT: a missing parent under MustExist).
bool MakeFolder(const QString& path, FolderParents parents);

// The user's data folder: $XDG_DATA_HOME, or ~/.local/share when that is
// unset or relative (a relative one is invalid). Without a trailing "/".
QString UserDataFolder();

}  // namespace lumora
