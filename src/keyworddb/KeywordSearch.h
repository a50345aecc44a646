// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeywordStatements.h"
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

// Runs the search and makes its rows the list suchliste, which grid shows
// and which becomes the active list. A failure shows its message; the list
// then holds what was read before it. The statement as shown, or nothing
// when no input was filled (the list is then left alone).
std::optional<QString> buildSearchList(AppState& app, KeywordDatabase& database, PhotoGrid& grid,
                                       const SearchInput& input);

// The columns of the result grid.
std::vector<GridColumn> SearchColumns();

// "1" to "5" as that many stars; anything else shows nothing.
QString FormatRating(const QString& rating);

// The stored keywords with their row counts, in the database's order; a
// failure shows its message and returns the rows read until then.
std::vector<std::pair<QString, QString>> loadKeywordChoices(KeywordDatabase& database, UserDialogs& dialogs);

// The index of the keyword with the longest prefix in common with typed
// (letters a to z compared without case), the first one among equals; -1
// when none shares even the first character.
int findKeywordByPrefix(const QStringList& keywords, const QString& typed);

// A folder typed without a leading "/" is a part of a path and gets one.
QString Suchordner(const QString& typed);

}  // namespace lumora
