// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
        Decimal,  // a decimal number, typed with a point or a comma; compared as a number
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
// Numbers inside the condition always have a decimal point, whatever the
// user's locale: the server reads "0,004" as 0.
FilterResult BuildFilter(const std::vector<FilterInput>& inputs);

// An exposure on its way to a fraction ("1", "1/"): no error while the user
// types it, only once the field is left.
bool ExposureBeingTyped(const QString& text);

// Escapes a text for a quoted literal as the database client does.
QString EscapeForLiteral(const QString& text);

}  // namespace lumora
