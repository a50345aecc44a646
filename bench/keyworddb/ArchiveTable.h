// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DbClient.h"
#include "KeywordStatements.h"

#include <string>
#include <vector>

namespace lumora {

// The table of a photographer's archive at the scale the keyword search must
// bear, shared by the keyword benchmarks.
namespace bench {

// A search of the benchmarks and the rows it was made to find.
struct ArchiveSearch {
    const char* label;
    SearchInput input;
};

// Fills an empty table fotos with about rows / 3 photos of 1 to 5 keywords
// each: a vocabulary of about 2,600 keywords used as people use them (a few
// very often, most rarely), 18 years of event folders with 20 to 300
// photos each, camera file names whose counters repeat. Multi-row inserts
// through the bare client; the same rows on every run.
void fillArchive(DbConnection& connection, int rows);

// The searches the benchmarks time on that table: an exact keyword of
// middling use, a keyword part, a month's folders.
std::vector<ArchiveSearch> archiveSearches();

// An exact keyword that one photo in nine carries.
ArchiveSearch frequentKeywordSearch();

// The statement with its values written in, as the bare client sends it.
std::string bareStatement(const SearchInput& input);

// The statement run over a fresh connection, as the program runs a search,
// and every value of every row fetched; the number of rows.
long fetchAll(const DbLogin& login, const std::string& sql);

// The rows of a statement's result, each value as text; the first holds the
// column names.
std::vector<std::vector<std::string>> rowsOf(DbConnection& connection, const std::string& sql);

// Prints EXPLAIN of the statement, indented, one row a line.
void printExplain(DbConnection& connection, const std::string& sql);

}  // namespace bench

}  // namespace lumora
