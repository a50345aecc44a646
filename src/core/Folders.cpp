// SPDX-License-Identifier: GPL-3.0-or-later
#include "Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

namespace lumora {

namespace {
bool isFolder(const QByteArray& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link that leads to a folder counts as one.
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

bool MakeFolder(const QString& path, FolderParents parents)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0777) == 0)
        return true;
    if (errno == EEXIST) {
        if (isFolder(native))
            return true;
        // The stat call may have changed errno, so EEXIST is set again to report that something
        // that is not a folder stands at the path.
        errno = EEXIST;
        return false;
    }
    // Any error other than a missing parent is returned as it stands, with errno still set by
    // mkdir.
    if (errno != ENOENT || parents == FolderParents::MustExist)
        return false;
    const QString parent = QFileInfo(path).path();
    // A root path is its own parent, which ends the recursion there.
    if (parent == path || !MakeFolder(parent, parents))
        return false;
    // A folder that appeared between the two mkdir calls also counts as success.
    if (::mkdir(native.constData(), 0777) == 0 || (errno == EEXIST && isFolder(native)))
        return true;
    return false;
}

QString UserDataFolder()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable reads as empty, and an empty path is not absolute, so it falls back like a
    // relative value does.
    if (!QDir::isAbsolutePath(dataHome))
        return QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome);
}

}  // namespace lumora
