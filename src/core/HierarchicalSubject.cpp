// SPDX-License-Identifier: GPL-3.0-or-later
#include "HierarchicalSubject.h"

#include <QStringList>

namespace lumora {

QString FormatHierarchicalSubject(const QString& text)
{
    // Entries keep their blanks: " Orte" after a comma stays as it is.
    const QStringList entries = text.split(u',');
    QString result;
    QString previous = entries.front();
    for (const QString& entry : entries) {
        if (!entry.startsWith(previous)) {
            result += QStringLiteral(", ") + previous;
        }
        previous = entry;
    }
    result += QStringLiteral(", ") + previous;
    return result.mid(2);
}

}  // namespace lumora
