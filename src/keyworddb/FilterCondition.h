// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeywordStatements.h"

#include <QString>

#include <optional>
#include <vector>

namespace lumora {

class DbConnection;

// How the filter reads the text typed for a field.
enum class FilterKind {
    Text,     // compared as typed
    Whole,    // a 32-bit whole number
    Decimal,  // a decimal number, typed with a point or a comma; compared as a number
    Exposure  // "numerator/denominator", compared in seconds
};
FilterKind KindOf(FilterField field);

// One input of the filter dialog as the condition reads it.
struct FilterInput {
    FilterField field = FilterField::Make;
    QString text;
    // Nothing when no comparison is chosen.
    std::optional<FilterOperator> op = FilterOperator::Equal;
};

// What the filter dialog chose for the searches. The program keeps one: the
// dialog writes it, the keyword window reads it at each search.
struct FilterChoice {
    QString condition;  // added to the search's conditions; empty: none
    SortOrder order = SortOrder::DateDescending;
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

// The values stored for a field (Make, Model, Lens, FlashDesc, Exposure),
// each once and none empty, in the server's order. Throws DbError.
QStringList StoredValues(DbConnection& connection, FilterField field);

// Escapes a text for a quoted literal as the database client does.
QString EscapeForLiteral(const QString& text);

}  // namespace lumora
