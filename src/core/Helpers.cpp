// SPDX-License-Identifier: GPL-3.0-or-later
#include "Helpers.h"

#include <QFileInfo>

#include <algorithm>

namespace lumora {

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

int compareOrdinal(QStringView a, QStringView b) noexcept
{
    if (a.data() == b.data() && a.size() == b.size())
        return 0;  // one shared text
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        if (x >= 0xD800 && y >= 0xD800) {
            const auto codePointRank = [](char16_t c) -> char16_t {
                return c >= 0xE000 ? char16_t(c - 0x800) : char16_t(c + 0x2000);
            };
            x = codePointRank(x);
            y = codePointRank(y);
        }
        return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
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

}  // namespace lumora
