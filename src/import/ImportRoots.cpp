// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportRoots.h"

#include "CopyFailureText.h"
#include "InputCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <vector>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace lumora {

namespace {
// The path the file system gives a folder, links resolved, so that two
// spellings of one folder compare equal.
QString realFolder(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

// The file system that holds path; none when it cannot be looked at.
std::optional<dev_t> fileSystemOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st.st_dev;
}

QString megabytes(qint64 bytes)
{
    return QLocale(QLocale::German).toString(double(bytes) / (1 << 20), 'f', 1) + QStringLiteral(" MB");
}

// The disk of one root the import writes to.
struct Disk {
    QString root;  // "des Zielpfads "…""
    qint64 blockSize = 0;
    qint64 available = 0;
};
}  // namespace

QString ImportRoots::inSecond(const QString& target) const
{
    const QString relative = QDir(QDir::cleanPath(Zielpfad)).relativeFilePath(QDir::cleanPath(target));
    return QDir::cleanPath(Sicherungspfad + u'/' + relative);
}

QStringList ImportRoots::all() const
{
    QStringList roots{Zielpfad};
    if (hasSecond())
        roots << Sicherungspfad;
    return roots;
}

QStringList ImportRoots::targetsOf(const QString& target) const
{
    QStringList targets{target};
    if (hasSecond())
        targets << inSecond(target);
    return targets;
}

std::optional<QString> SecondArchiveProblem(const ImportRoots& roots, const QString& source)
{
    if (!roots.hasSecond())
        return std::nullopt;
    const QString& second = roots.Sicherungspfad;
    if (!FolderExists(second))
        return QStringLiteral(
                   "Der Sicherungspfad \"%1\" ist kein vorhandener Ordner. Bitte schließen Sie den "
                   "Datenträger an oder wählen Sie einen anderen Sicherungspfad.")
            .arg(second);
    if (::access(QFile::encodeName(second).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("In den Sicherungspfad \"%1\" kann nicht geschrieben werden.\n").arg(second) +
               SystemFailureReason(errno, second);
    const QString real = realFolder(second);
    const QString target = realFolder(roots.Zielpfad);
    if (real == target)
        return QStringLiteral(
                   "Der Sicherungspfad \"%1\" ist derselbe Ordner wie der Zielpfad \"%2\". Eine "
                   "Sicherung gehört in einen eigenen Ordner, am besten auf einem anderen "
                   "Datenträger.")
            .arg(second, roots.Zielpfad);
    if (real.startsWith(target.endsWith(u'/') ? target : target + u'/'))
        return QStringLiteral(
                   "Der Sicherungspfad \"%1\" liegt im Zielpfad \"%2\". Eine Sicherung gehört in "
                   "einen eigenen Ordner, am besten auf einem anderen Datenträger.")
            .arg(second, roots.Zielpfad);
    // A disk unplugged leaves its mount point behind, an empty folder on the
    // computer's own disk: the "second" copies would share the first ones'
    // disk. On the card, they would go with the card when it is emptied.
    const std::optional<dev_t> secondDisk = fileSystemOf(second);
    if (secondDisk && secondDisk == fileSystemOf(roots.Zielpfad))
        return QStringLiteral(
                   "Der Sicherungspfad \"%1\" liegt auf demselben Datenträger wie der Zielpfad \"%2\". "
                   "Dort wäre die Sicherung keine zweite Kopie. Ist der Datenträger der Sicherung "
                   "angeschlossen? Bitte schließen Sie ihn an oder wählen Sie einen Sicherungspfad auf einem "
                   "anderen Datenträger. Es wurde nichts kopiert.")
            .arg(second, roots.Zielpfad);
    if (secondDisk && secondDisk == fileSystemOf(source))
        return QStringLiteral(
                   "Der Sicherungspfad \"%1\" liegt auf demselben Datenträger wie der Quellpfad \"%2\". "
                   "Dort wäre die Sicherung keine zweite Kopie, und mit der Quelle gelöscht oder "
                   "formatiert ginge sie mit verloren. Bitte wählen Sie einen Sicherungspfad auf einem "
                   "anderen Datenträger. Es wurde nichts kopiert.")
            .arg(second, source);
    return std::nullopt;
}

std::optional<QString> SpaceProblem(const ImportRoots& roots, const QString& importFolder,
                                    const QStringList& sources)
{
    // The second archive is on a disk of its own (SecondArchiveProblem):
    // each root's disk takes one copy of each source.
    std::vector<Disk> disks;
    const auto addRoot = [&](const QString& root, const QString& role) {
        // Looked at before the import folder is made: a refused run must
        // leave no empty folder behind.
        QByteArray folder = QFile::encodeName(QDir::cleanPath(root + u'/' + importFolder));
        struct stat st {};
        struct statvfs fs {};
        if (::stat(folder.constData(), &st) != 0)
            folder = QFile::encodeName(root);
        // A read-only disk takes no folder at all, which the run says when it
        // makes one.
        if (::statvfs(folder.constData(), &fs) != 0 || (fs.f_flag & ST_RDONLY) != 0)
            return;
        disks.push_back({role.arg(root), qint64(fs.f_bsize > 0 ? fs.f_bsize : 1),
                         qint64(fs.f_bavail) * qint64(fs.f_frsize)});
    };
    addRoot(roots.Zielpfad, QStringLiteral("des Zielpfads \"%1\""));
    if (roots.hasSecond())
        addRoot(roots.Sicherungspfad, QStringLiteral("des Sicherungspfads \"%1\""));

    std::vector<qint64> sizes;
    if (!disks.empty()) {
        sizes.reserve(std::size_t(sources.size()));
        for (const QString& source : sources) {
            struct stat st {};
            if (::stat(QFile::encodeName(source).constData(), &st) == 0)
                sizes.push_back(qint64(st.st_size));
        }
    }
    for (const Disk& disk : disks) {
        // Each file takes whole blocks.
        qint64 needed = 0;
        for (const qint64 size : sizes)
            needed += (size + disk.blockSize - 1) / disk.blockSize * disk.blockSize;
        if (needed > disk.available)
            return QStringLiteral(
                       "Auf dem Datenträger %1 ist nicht genug Platz frei: Die Fotos brauchen %2, frei "
                       "sind %3. Es wurde nichts kopiert.")
                .arg(disk.root, megabytes(needed), megabytes(disk.available));
    }
    return std::nullopt;
}

}  // namespace lumora
