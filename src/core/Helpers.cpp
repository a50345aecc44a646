// SPDX-License-Identifier: GPL-3.0-or-later
#include "Helpers.h"

#include <QFileInfo>

bool isJpg(const QString& fileNameOrPath)
{
    // The extension starts at the last dot of the file name; a name without a
    // dot has none.
    const QString name = QFileInfo(fileNameOrPath).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString extension = name.mid(dot).toUpper();
    return extension == u".JPG" || extension == u".JPEG";
}

QColor HexToColor(const QString& text)
{
    const QString digits = text.mid(1, 6);
    uint value = 0;
    for (const QChar c : digits) {
        // Only plain hexadecimal digits: no sign, no blanks, no "0x".
        const int digit = c.unicode() < 0x80 ? QString(c).toInt(nullptr, 16) : -1;
        const bool isDigit = c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f');
        if (!isDigit || digit < 0)
            throw ConversionError(
                QStringLiteral("\"$00%1\" is an invalid integer").arg(digits).toStdString());
        value = value * 16 + static_cast<uint>(digit);
    }
    // The colour value keeps red in its lowest byte, so the digits written
    // last are red: "#0000FF" is pure red.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}
