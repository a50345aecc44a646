// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecycleBin.h"

#include "Folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumora {

// The trash is driven with plain system calls: O_EXCL creation, rename and
// errno are exactly what the trash layout relies on, and the errno value is
// the result the callers get.

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

bool isFolder(const QString& path)
{
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes every missing folder of an absolute path with 0700, the mode the XDG
// base directory rules ask for folders made on the user's behalf.
int makeUserFolders(const QString& path)
{
    QString partial;
    for (const QString& part : QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts)) {
        partial += u'/' + part;
        if (!isFolder(partial) && ::mkdir(native(partial).constData(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return isFolder(path) ? 0 : ENOTDIR;
}

QString homeTrash()
{
    return UserDataFolder() + QStringLiteral("/Trash");
}

QString nearestExisting(QString path)
{
    while (!QFileInfo::exists(path) && path != QDir::rootPath())
        path = QFileInfo(path).absolutePath();
    return path;
}

// A usable trash folder is a real folder (not a symbolic link) of this user.
bool isOwnFolder(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// The trash of another volume: the administrator's shared $topdir/.Trash
// (sticky, not a link) with one folder per user, else $topdir/.Trash-$uid.
int volumeTrash(const QString& topdir, QString* trash)
{
    const QString uid = QString::number(::getuid());
    const QString shared = joined(topdir, QStringLiteral(".Trash"));
    struct stat st {};
    if (::lstat(native(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const QString own = joined(shared, uid);
        ::mkdir(native(own).constData(), 0700);
        if (isOwnFolder(own)) {
            *trash = own;
            return 0;
        }
    }
    const QString own = joined(topdir, QStringLiteral(".Trash-") + uid);
    if (::mkdir(native(own).constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    if (!isOwnFolder(own))
        return EPERM;
    *trash = own;
    return 0;
}

QByteArray trashInfo(const QString& recordedPath)
{
    // Path keeps '/' and percent-encodes every byte outside the unreserved
    // characters, so spaces and umlauts survive any reader.
    return QByteArrayLiteral("[Trash Info]\nPath=") + QUrl::toPercentEncoding(recordedPath, "/") +
           QByteArrayLiteral("\nDeletionDate=") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1() + '\n';
}

// The n-th candidate name keeps the extension last, so the trash view still
// knows the file type: IMG_0001.CR2, IMG_0001.2.CR2, IMG_0001.3.CR2, ...
QString candidateName(const QString& name, int n)
{
    if (n == 1)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return name + u'.' + QString::number(n);
    return name.left(dot) + u'.' + QString::number(n) + name.mid(dot);
}

// Returns 0 or the errno value of the failed write.
int writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        done += n;
    }
    return 0;
}

bool exists(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

}  // namespace

int MoveFileToTrash(const QString& path)
{
    if (path.isEmpty())
        return ENOENT;
    const QFileInfo given(path);
    struct stat st {};
    if (::lstat(native(given.absoluteFilePath()).constData(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;

    // The real folder decides the volume; the name stays as given, so a
    // symbolic link is trashed itself and not its target.
    const QString folder = QDir(given.absolutePath()).canonicalPath();
    if (folder.isEmpty())
        return ENOENT;
    const QString source = joined(folder, given.fileName());

    // rename() works only within one mount, so the trash must be on the
    // file's mount: the home trash when it lives there, else the volume's.
    const QString home = homeTrash();
    const QString topdir = QStorageInfo(folder).rootPath();
    QString trash;
    QString recorded = source;
    if (topdir.isEmpty() || QStorageInfo(nearestExisting(home)).rootPath() == topdir) {
        trash = home;
    } else {
        if (const int error = volumeTrash(topdir, &trash))
            return error;
        // A volume's trash records paths relative to its mount point, so
        // they stay right when the disk is mounted elsewhere.
        recorded = QDir(topdir).relativeFilePath(source);
    }
    const QString files = trash + QStringLiteral("/files");
    const QString info = trash + QStringLiteral("/info");
    for (const QString& folderToMake : {files, info})
        if (const int error = makeUserFolders(folderToMake))
            return error;

    const QByteArray content = trashInfo(recorded);
    for (int n = 1; n <= 10000; ++n) {
        const QString name = candidateName(given.fileName(), n);
        // The .trashinfo is made first and exclusively: it claims the name
        // against every other program trashing at the same moment.
        const QByteArray infoPath = native(joined(info, name + QStringLiteral(".trashinfo")));
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        const QString target = joined(files, name);
        // A stray file without its .trashinfo must not be overwritten.
        if (exists(target)) {
            ::close(fd);
            ::unlink(infoPath.constData());
            continue;
        }
        int error = writeAll(fd, content);
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error == 0 && ::rename(native(source).constData(), native(target).constData()) != 0)
            error = errno;
        if (error == 0 && !exists(target))
            error = EIO;
        if (error != 0)
            ::unlink(infoPath.constData());
        return error;
    }
    return EEXIST;
}

}  // namespace lumora
