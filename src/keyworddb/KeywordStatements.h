// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every statement on the table fotos, and the parts of the statements that
// the search and the filter put together. No other file of the program
// writes SQL: a change of the table's layout is made here alone.

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumora {

// The order of a search by keyword, as the filter dialog offers it.
enum class SortOrder {
    DateDescending,  // first, so that a SortOrder left empty is it: none chosen, the newest photos first
    DateAscending,
    RatingAscending,
    RatingDescending,
};

// The camera values the filter dialog compares.
enum class FilterField {
    Make,
    Model,
    Lens,
    FlashDesc,
    Width,
    Height,
    FocalLength,
    Aperture,
    Iso,
    Exposure,
    CaptureDate,
    Rating,
};

enum class FilterOperator { Less, Equal, Greater };

// The search area's inputs and the filter dialog's two outputs.
struct SearchInput {
    QString Keyword1;     // exact keyword, or "<leer>"
    QString KeywordTeil;  // part of a keyword
    QString Suchordner;   // text in the path
    QString Suchstring;   // text in the path
    QString Filter;       // the filter dialog's condition
    SortOrder Sortierung = SortOrder::DateDescending;
};

// A search statement: its text with named parameters, the typed values bound
// to them, and the text shown to the user with each value in double quotes.
struct SearchStatement {
    std::string sql;
    std::vector<std::pair<std::string, QString>> values;
    QString shown;
};

// Nothing when no input is filled.
std::optional<SearchStatement> BuildSearch(const SearchInput& input);

// One comparison of the filter condition: value is already a number's text
// with a decimal point when asNumber, else the typed text.
QString FilterTerm(FilterField field, FilterOperator op, const QString& value, bool asNumber);
// The terms joined into the condition; empty when there are none.
QString FilterCondition(const QStringList& terms);

// The statement listing the stored values of a field once each, and the
// column that holds them (Make, Model, Lens, FlashDesc and Exposure only).
struct ValueListQuery {
    std::string_view sql;
    std::string_view column;
};
ValueListQuery ValueListOf(FilterField field);

namespace statements {

// The rows of one photo, one per keyword.
extern const std::string_view kInsertRow;
extern const std::string_view kDeleteByPath;  // :QuellPfadFilename
extern const std::string_view kDeleteByName;  // :Filename
// Each stored keyword with the number of its rows (columns Keyword, Count(*)).
extern const std::string_view kKeywordCounts;
extern const std::string_view kEmptyTable;
// Only for the own database, before the table is made anew.
extern const std::string_view kDropTable;
// The database of the private server, and the table as sql/fotos.sql
// defines it (the file is built into the program).
extern const std::string_view kCreateOwnDatabase;
extern const std::string_view kUseOwnDatabase;
std::string CreateTable();

}  // namespace statements

}  // namespace lumora
