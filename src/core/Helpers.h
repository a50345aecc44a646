// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

#include <stdexcept>

namespace lumora {

// True when the extension, upper-cased, is ".JPG" or ".JPEG".
bool isJpg(const QString& fileNameOrPath);

// Ordinal comparison: <0, 0 or >0 as the texts' UTF-8 bytes would compare,
// without converting them. UTF-16 code units order like code points except
// that U+E000..U+FFFF must sort before the surrogates of characters above
// U+FFFF; the mapping below restores that. Lone surrogates, which no decoded
// file name or metadata text holds, sort after every other character.
int compareOrdinal(QStringView a, QStringView b) noexcept;

// Raised by HexToColor for digits that are not hexadecimal; the message is
// the converted text in double quotes followed by " is an invalid integer".
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Converts a "#RRGGBB" colour text: characters 2 to 7 are taken whatever the
// first one is; an empty or one-character text is black.
QColor HexToColor(const QString& text);

}  // namespace lumora
