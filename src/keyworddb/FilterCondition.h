// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

namespace lumora {

inline const QString kWertNichtNumerisch = QStringLiteral("Wert muss numerisch sein.");
inline const QString kVergleichWaehlen = QStringLiteral("Wählen Sie kleiner, gleich oder grösser.");

// One input of the filter dialog as the condition reads it.
struct FilterInput {
    enum class Kind {
        Text,     // compared as typed
        Whole,    // a 32-bit whole number
        Decimal,  // a decimal number in the user's number format
        Exposure  // "numerator/denominator", compared in seconds
    };
    QString column;
    Kind kind = Kind::Text;
    QString text;
    // "<", "=" or ">"; nothing when no comparison is chosen.
    std::optional<QString> op = QStringLiteral("=");
};

struct FilterResult {
    QString condition;  // valid when failed < 0
    int failed = -1;    // the index of the input that stopped it
    QString message;
};

// "(column op "value" AND ...)" over the filled inputs, in their order; each
// value escaped by the database client. An empty text when none is filled.
FilterResult BuildFilter(const std::vector<FilterInput>& inputs, const QLocale& locale = QLocale());

// Escapes a text for a quoted literal as the database client does.
QString EscapeForLiteral(const QString& text);

}  // namespace lumora
