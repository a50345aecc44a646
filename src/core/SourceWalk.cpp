// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceWalk.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumora {

// The walk reads the folders itself: a card holds thousands of photos, and a
// general directory iterator spends more per entry than the scan may.

namespace {

enum class EntryKind { File, Folder, Other, Unreadable };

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
        // An entry deleted since the folder was read is simply gone.
        return errno == ENOENT ? EntryKind::Other : EntryKind::Unreadable;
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

void noteUnreadable(SourceListing& listing, const QByteArray& path, int error)
{
    if (listing.unreadable++ == 0) {
        listing.firstUnreadable = QFile::decodeName(path);
        listing.firstError = error;
    }
}

// Adds the files of one folder to the listing and, when subfolders is given,
// its subfolders to it.
void listFolder(const QByteArray& folder, bool followLink, SourceListing& listing,
                std::vector<QByteArray>* subfolders)
{
    const int fd =
        open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        // A folder that is gone has nothing to list; the scan tells a
        // missing source apart itself.
        if (errno != ENOENT)
            noteUnreadable(listing, folder, errno);
        return;
    }
    DIR* dir = fdopendir(fd);
    if (!dir) {
        noteUnreadable(listing, folder, errno);
        close(fd);
        return;
    }
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    const QString prefixText = QFile::decodeName(prefix);
    for (;;) {
        errno = 0;
        // NOLINTNEXTLINE(concurrency-mt-unsafe): this stream is used by this thread only
        const dirent* entry = readdir(dir);
        if (!entry) {
            if (errno != 0)  // a read error, not the end of the folder
                noteUnreadable(listing, folder, errno);
            break;
        }
        if (entry->d_name[0] == '.')  // dot entries, and "." and ".."
            continue;
        // No call can open a path of PATH_MAX bytes or more: such a file
        // could be neither read nor copied.
        if (static_cast<std::size_t>(prefix.size()) + std::strlen(entry->d_name) >= PATH_MAX) {
            noteUnreadable(listing, prefix + entry->d_name, ENAMETOOLONG);
            continue;
        }
        switch (kindOf(fd, *entry)) {
            case EntryKind::File:
                listing.paths << prefixText + QFile::decodeName(entry->d_name);
                break;
            case EntryKind::Folder:
                if (subfolders)
                    subfolders->push_back(prefix + entry->d_name);
                break;
            case EntryKind::Unreadable:
                noteUnreadable(listing, prefix + entry->d_name, errno);
                break;
            case EntryKind::Other:
                break;
        }
    }
    closedir(dir);
}

}  // namespace

SourceListing SourceFiles(const QString& source, bool subfolders)
{
    SourceListing listing;
    // Folders still to list, the next one last; a stack rather than recursion
    // keeps a deep tree from holding a descriptor per level.
    std::vector<QByteArray> pending{QFile::encodeName(source)};
    bool top = true;
    while (!pending.empty()) {
        const QByteArray folder = std::move(pending.back());
        pending.pop_back();
        const std::size_t listed = pending.size();
        // The source itself may be a link, say to a mounted card.
        listFolder(folder, top, listing, subfolders ? &pending : nullptr);
        top = false;
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(listed), pending.end());
    }
    return listing;
}

}  // namespace lumora
