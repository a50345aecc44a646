// SPDX-License-Identifier: GPL-3.0-or-later
// Which index the keyword search needs: on an archive of 1,000,000 rows
// (about 330,000 photos with 1 to 5 of 2,600 keywords, in event folders over
// 18 years) the searches of the keyword window run as bare Connector/C
// statements, every row fetched, once with the keys of sql/fotos.sql but
// none on the keyword and once for each candidate key. Prints per candidate
// the time to build it, the size of all keys of the table, the median times
// of the searches and of the keyword selection list, and EXPLAIN of the
// exact-keyword search. Runs against a private server of its own in a
// temporary folder, or through scripts/test-db against that one.
//
//   build/release/bench/keyworddb/bench_keywordindex [--rows N] [--rounds R]
//   scripts/test-db build/release/bench/keyworddb/bench_keywordindex [--rows N] [--rounds R]
#include "ArchiveTable.h"
#include "BenchOptions.h"
#include "BenchServer.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;

double timed(const std::function<void()>& run)
{
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double indexMegabytes(DbConnection& connection, const std::string& database)
{
    connection.execute("ANALYZE TABLE fotos");
    const auto rows = bench::rowsOf(
        connection, "SELECT INDEX_LENGTH FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" + database +
                        "' AND TABLE_NAME = 'fotos'");
    return rows.size() < 2 ? 0 : std::atof(rows[1][0].c_str()) / 1e6;
}

}  // namespace

}  // namespace lumora

int main(int argc, char** argv)
{
    using namespace lumora;
    QCoreApplication application(argc, argv);
    const int rows = bench::intOption(argc, argv, "--rows", 1000000);
    const int rounds = bench::intOption(argc, argv, "--rounds", 3);
    QTemporaryDir folder;
    const bench::BenchServer server(folder.path(), "lumora_test_indexbench");
    const DbLogin& login = server.login();
    DbConnection connection;
    connection.open(login);
    // The table without any key on the keyword, whatever sql/fotos.sql has.
    connection.execute("ALTER TABLE fotos DROP KEY IF EXISTS Stichwort");
    const double filling = timed([&] { bench::fillArchive(connection, rows); });
    std::printf("%s, %d rows filled in %.1f s; %d rounds, times are medians\n",
                server.isPrivate() ? "private server" : "scripts/test-db server", rows, filling, rounds);

    std::vector<bench::ArchiveSearch> searches = bench::archiveSearches();
    searches.insert(searches.begin(), bench::frequentKeywordSearch());
    const std::pair<const char*, std::string> candidates[] = {
        {"no key on the keyword", ""},
        {"Keyword(255)", "ADD KEY Stichwort (Keyword(255))"},
        {"Keyword(32)", "ADD KEY Stichwort (Keyword(32))"},
        {"Keyword(255), date", "ADD KEY Stichwort (Keyword(255), AufnahmedatumZeit)"},
    };
    for (const auto& [label, key] : candidates) {
        double building = 0;
        if (!key.empty())
            building = timed([&] { connection.execute("ALTER TABLE fotos " + key); });
        std::printf("%s: built in %.1f s, keys of the table %.0f MB\n", label, building,
                    indexMegabytes(connection, login.database));
        bench::printExplain(connection, bench::bareStatement(searches[1].input));
        for (const auto& [search, input] : searches) {
            const std::string sql = bench::bareStatement(input);
            std::vector<double> times;
            long found = 0;
            for (int round = 0; round < rounds; ++round)
                times.push_back(timed([&] { found = bench::fetchAll(login, sql); }));
            std::printf("  %-26s %8.3f s   rows %ld\n", search, bench::median(times), found);
            std::fflush(stdout);
        }
        std::vector<double> times;
        long found = 0;
        for (int round = 0; round < rounds; ++round)
            times.push_back(
                timed([&] { found = bench::fetchAll(login, std::string(statements::kKeywordCounts)); }));
        std::printf("  %-26s %8.3f s   rows %ld\n", "keyword selection list", bench::median(times), found);
        if (!key.empty())
            connection.execute("ALTER TABLE fotos DROP KEY Stichwort");
    }
    return 0;
}
