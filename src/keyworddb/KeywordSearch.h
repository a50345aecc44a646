// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhotoGrid.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumora {

class AppState;
class KeywordDatabase;
class UserDialogs;

inline const QString kKeineTreffer = QStringLiteral("Keine übereinstimmenden Bilder gefunden: ");
// The keyword field's stand-in for the photos stored without keywords.
inline const QString kLeer = QStringLiteral("<leer>");
inline const QString kOhneSortierung = QStringLiteral("order by AufnahmeDatumZeit DESC");

// The search area's inputs and the filter dialog's two outputs.
struct SearchInput {
    QString Keyword1;     // exact keyword, or "<leer>"
    QString KeywordTeil;  // part of a keyword
    QString Suchordner;   // text in the path
    QString Suchstring;   // text in the path
    QString Filter;       // the filter dialog's condition text
    QString Sortierung;   // the chosen ordering clause; empty: none chosen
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

// Runs the search and makes its rows the list suchliste, which grid shows
// and which becomes the active list. A failure shows its message; the list
// then holds what was read before it. The statement as shown, or nothing
// when no input was filled (the list is then left alone).
std::optional<QString> suchlisteErstellen(AppState& app, KeywordDatabase& database, PhotoGrid& grid,
                                          const SearchInput& input);

// The columns of the result grid.
std::vector<GridColumn> SearchColumns();

// "1" to "5" as that many stars; anything else shows nothing.
QString FormatRating(const QString& rating);

// The stored keywords with their row counts, in the database's order; a
// failure shows its message and returns the rows read until then.
std::vector<std::pair<QString, QString>> SGAuswahlLaden(KeywordDatabase& database, UserDialogs& dialogs);

// The index of the keyword with the longest prefix in common with typed
// (letters a to z compared without case), the first one among equals; -1
// when none shares even the first character.
int SGAuswahlLocate(const QStringList& keywords, const QString& typed);

// A folder typed without a leading "/" is a part of a path and gets one.
QString Suchordner(const QString& typed);

}  // namespace lumora
