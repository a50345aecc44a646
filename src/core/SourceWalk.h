// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace lumora {

// What the walk of a source folder found, and what it could not read.
struct SourceListing {
    QStringList paths;
    // Folders that could not be opened or read to the end, and entries whose
    // path is longer than the system allows: their photos are missing from
    // paths. The first of them names the place to look at.
    int unreadable = 0;
    QString firstUnreadable;
    int firstError = 0;  // errno of the first
};

// The files of a source folder as full paths: the folder's own files in the
// order the file system lists them, then, when asked, those of each
// subfolder at any depth. Only regular files count, also behind a symbolic
// link; a pipe or device on a card would block the metadata reader. Dot files
// and dot folders are left out: on a card they hold the desktop's trash
// (".Trash-1000") and other systems' side files, not photos to import. Linked
// folders are not entered, so a link cannot lead the walk in a circle. A
// folder that does not exist adds nothing; one that exists but cannot be
// read is counted as unreadable.
SourceListing SourceFiles(const QString& source, bool subfolders);

}  // namespace lumora
