// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the keyword search on an archive of 1,000,000 rows (about 330,000
// photos with 1 to 5 of 2,600 keywords, see ArchiveTable.h): the program's
// search (a session, the statement, every row into the list suchliste and
// its grid model, a file test per row) against the same statement run over
// a fresh connection with bare Connector/C calls and every row fetched;
// likewise the keyword selection list. Runs against a private server of its
// own in a temporary folder, or through scripts/test-db against that one.
// Interleaved rounds; prints the median times, the ratios program / bare
// (target: at most 1.2) and the server's resident memory after the searches
// (target for the private server: at most 200 MB).
//
//   build/release/bench/keyworddb/bench_keywordsearch [--rows N] [--rounds R]
//   scripts/test-db build/release/bench/keyworddb/bench_keywordsearch [--rows N] [--rounds R]
#include "AppState.h"
#include "ArchiveTable.h"
#include "BenchOptions.h"
#include "BenchServer.h"
#include "HostEcho.h"
#include "KeywordDatabase.h"
#include "KeywordSearch.h"
#include "PhotoGrid.h"
#include "QuietDesktop.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;
using bench::AnsweringEcho;

double timed(const std::function<void()>& run)
{
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

}  // namespace lumora

int main(int argc, char** argv)
{
    using namespace lumora;
    QCoreApplication application(argc, argv);
    const int rows = bench::intOption(argc, argv, "--rows", 1000000);
    const int rounds = bench::intOption(argc, argv, "--rounds", 5);

    QTemporaryDir folder;
    const bench::BenchServer server(folder.path(), "lumora_test_searchbench");
    DbConnection filler;
    filler.open(server.login());
    const double filling = timed([&] { bench::fillArchive(filler, rows); });

    bench::QuietDialogs dialogs;
    bench::NoDesktop shell;
    AppState app(dialogs, shell);
    app.store = SettingsStore(folder.path() + QStringLiteral("/Lumora.ini"));
    server.writeSettings(app.store);
    AnsweringEcho echo;
    KeywordDatabase database(app.store, dialogs, echo, server.places());
    database.ReadRegistry();
    PhotoGrid grid(QStringLiteral("SGSuche"), app.suchliste, SearchColumns());

    std::vector<bench::ArchiveSearch> searches = bench::archiveSearches();
    searches.push_back(bench::frequentKeywordSearch());
    std::printf("%s, %d rows (filled in %.0f s), %d rounds; times are medians\n",
                server.isPrivate() ? "private server" : "scripts/test-db server", rows, filling, rounds);
    // The table as sql/fotos.sql makes it: the exact keyword through its key.
    bench::printExplain(filler, bench::bareStatement(searches.front().input));
    filler.close();
    for (const auto& [label, input] : searches) {
        const std::string sql = bench::bareStatement(input);
        std::vector<double> program;
        std::vector<double> bare;
        long found = 0;
        for (int round = 0; round < rounds; ++round) {
            program.push_back(timed([&] { buildSearchList(app, database, grid, input); }));
            bare.push_back(timed([&] { found = bench::fetchAll(server.login(), sql); }));
        }
        const double p = bench::median(program);
        const double b = bench::median(bare);
        std::printf("%-26s program %7.3f s   bare %7.3f s   ratio %.2f   rows %d / %ld\n", label, p, b, p / b,
                    app.suchliste.lastIndex(), found);
        std::fflush(stdout);
    }
    std::vector<double> program;
    std::vector<double> bare;
    std::size_t keywords = 0;
    for (int round = 0; round < rounds; ++round) {
        program.push_back(timed([&] { keywords = loadKeywordChoices(database, dialogs).size(); }));
        bare.push_back(
            timed([&] { bench::fetchAll(server.login(), std::string(statements::kKeywordCounts)); }));
    }
    const double p = bench::median(program);
    const double b = bench::median(bare);
    std::printf("%-26s program %7.3f s   bare %7.3f s   ratio %.2f   rows %zu\n", "keyword selection list", p,
                b, p / b, keywords);
    std::printf("server's resident memory after the searches: %.0f MB\n", server.residentMegabytes());
    return 0;
}
