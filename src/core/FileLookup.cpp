// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileLookup.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace lumora {

QString FindFileIgnoringCase(const QString& folder, const QString& relative)
{
    // Empty parts are dropped, so "a//b" and "/a/b" both resolve like "a/b"; a relative path that
    // holds nothing but slashes gives an empty result.
    const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    QString current = folder;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        const QString exact = QDir(current).filePath(parts[i]);
        const QFileInfo info(exact);
        // The last part has to be a file and every earlier part a folder; an exact spelling of
        // that kind is taken without listing the folder.
        if (last ? info.isFile() : info.isDir()) {
            current = exact;
            continue;
        }
        const QDir::Filters kind = last ? QDir::Files : QDir::Dirs | QDir::NoDotAndDotDot;
        // Hidden and system entries are listed too, so that dot-named folders and files can match,
        // and sorting by name makes the first match in name order win.
        const QStringList names = QDir(current).entryList(kind | QDir::Hidden | QDir::System, QDir::Name);
        const auto match = std::find_if(names.begin(), names.end(), [&](const QString& name) {
            return name.compare(parts[i], Qt::CaseInsensitive) == 0;
        });
        // The first part that matches nothing ends the whole lookup.
        if (match == names.end())
            return {};
        current = QDir(current).filePath(*match);
    }
    return current;
}

}  // namespace lumora
