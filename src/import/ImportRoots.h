// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace lumora {

// The archives an import writes to: the target root and, when the user named
// one, a second archive ("Sicherungspfad") that gets every photo under the
// same folder and file names.
struct ImportRoots {
    QString Zielpfad;        // EditZielpfad
    QString Sicherungspfad;  // EditSicherungspfad; empty: no second archive

    bool hasSecond() const { return !Sicherungspfad.isEmpty(); }
    // The roots, the target root first.
    QStringList all() const;
    // Where target, a path below Zielpfad, goes below Sicherungspfad.
    QString inSecond(const QString& target) const;
    // target, and its place in the second archive when there is one.
    QStringList targetsOf(const QString& target) const;
};

// Why the second archive cannot take an import, in German and naming it:
// it must be an existing folder the program may write to, neither the
// target root nor a folder inside it, and on a file system of its own, apart
// from the target root's and from the source's (source: the folder the
// photos come from). Nothing when it can, or when there is none.
std::optional<QString> SecondArchiveProblem(const ImportRoots& roots, const QString& source);

// Why the disks of the import folders (importFolder below the target root
// and below the second archive, or the root where the folder is still to
// be made) cannot take a copy of each of sources, in German and naming the
// root whose disk is short; each archive is taken to be on a disk of its
// own, as SecondArchiveProblem demands. Nothing when they can. A folder or
// source that cannot be looked at, and a read-only disk, are left to the
// run, which names the problem when it makes the folder or the copy.
std::optional<QString> SpaceProblem(const ImportRoots& roots, const QString& importFolder,
                                    const QStringList& sources);

}  // namespace lumora
