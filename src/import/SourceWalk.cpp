// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceWalk.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The walk reads the folders itself: a card holds thousands of photos, and a
// general directory iterator spends more per entry than the scan may.

namespace {

enum class EntryKind { File, Folder, Other };

EntryKind kindOf(int folderFd, const dirent& entry)
{
    switch (entry.d_type) {
        case DT_REG:
            return EntryKind::File;
        case DT_DIR:
            return EntryKind::Folder;
        case DT_LNK:
        case DT_UNKNOWN:  // some file systems leave the type open
            break;
        default:
            return EntryKind::Other;
    }
    struct stat status {};
    if (fstatat(folderFd, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::Other;
    if (S_ISREG(status.st_mode))
        return EntryKind::File;
    if (S_ISDIR(status.st_mode))
        return EntryKind::Folder;
    // A link counts as the file it points at; a linked folder is left out.
    if (S_ISLNK(status.st_mode) && fstatat(folderFd, entry.d_name, &status, 0) == 0 &&
        S_ISREG(status.st_mode))
        return EntryKind::File;
    return EntryKind::Other;
}

// Adds the files of one folder to paths and, when subfolders is given, its
// subfolders to it.
void listFolder(const QByteArray& folder, bool followLink, QStringList& paths,
                std::vector<QByteArray>* subfolders)
{
    const int fd =
        open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    const QString prefixText = QFile::decodeName(prefix);
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')  // dot entries, and "." and ".."
            continue;
        switch (kindOf(fd, *entry)) {
            case EntryKind::File:
                paths << prefixText + QFile::decodeName(entry->d_name);
                break;
            case EntryKind::Folder:
                if (subfolders)
                    subfolders->push_back(prefix + entry->d_name);
                break;
            case EntryKind::Other:
                break;
        }
    }
    closedir(dir);
}

}  // namespace

QStringList SourceFiles(const QString& source, bool subfolders)
{
    QStringList paths;
    // Folders still to list, the next one last; a stack rather than recursion
    // keeps a deep tree from holding a descriptor per level.
    std::vector<QByteArray> pending{QFile::encodeName(source)};
    bool top = true;
    while (!pending.empty()) {
        const QByteArray folder = std::move(pending.back());
        pending.pop_back();
        const std::size_t listed = pending.size();
        // The source itself may be a link, say to a mounted card.
        listFolder(folder, top, paths, subfolders ? &pending : nullptr);
        top = false;
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(listed), pending.end());
    }
    return paths;
}
