// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameStem.h"

namespace lumora {

QString NameStem(QStringView fileName, QStringView extension)
{
    // An empty extension gives -1, so the whole name is upper-cased; indexOf finds the first
    // occurrence without regard to case.
    const qsizetype at = extension.isEmpty() ? -1 : fileName.indexOf(extension, 0, Qt::CaseInsensitive);
    if (at < 0)
        return fileName.toString().toUpper();
    // The usual name holds its extension once, at its end.
    if (at == fileName.size() - extension.size())
        return fileName.left(at).toString().toUpper();
    // The extension also stands elsewhere in the name, so every occurrence is removed: "a.jpg.jpg"
    // with ".jpg" gives "A".
    QString stem = fileName.toString();
    stem.remove(extension.toString(), Qt::CaseInsensitive);
    return std::move(stem).toUpper();
}

QString NameStem(QStringView fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return NameStem(fileName, dot >= 0 ? fileName.mid(dot) : QStringView());
}

}  // namespace lumora
