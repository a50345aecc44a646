// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileTally.h"

#include <QMap>

#include <algorithm>
#include <utility>
#include <vector>

namespace lumora {

// Counts each path's extension (from the last dot of the part after the last slash, upper-cased)
// in a map sorted by name, then stable-sorts by count descending, so ties stay alphabetical:
// "a.jpg", "b.arw" give ".ARW (1), .JPG (1)". "x.d/file" counts as "ohne Endung"; an empty list
// gives an empty text.
QString ExtensionTally(const QStringList& paths)
{
    QMap<QString, int> counts;
    for (const QString& path : paths) {
        const QStringView name = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
        const qsizetype dot = name.lastIndexOf(u'.');
        ++counts[dot < 0 ? QStringLiteral("ohne Endung") : name.mid(dot).toString().toUpper()];
    }
    std::vector<std::pair<QString, int>> tally(counts.keyValueBegin(), counts.keyValueEnd());
    std::stable_sort(tally.begin(), tally.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList parts;
    for (const auto& [extension, count] : tally)
        parts << QStringLiteral("%1 (%2)").arg(extension).arg(count);
    return parts.join(QStringLiteral(", "));
}

}  // namespace lumora
