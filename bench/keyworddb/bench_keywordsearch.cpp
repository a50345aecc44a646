// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the keyword search: the program's search (connection, statement,
// every row into the list suchliste and its grid model, a file test per row)
// against the same statement run over a fresh connection with bare
// Connector/C calls and every row fetched; likewise the keyword selection
// list. The table holds 100,000 rows: 50,000 photos with two of 100
// keywords each, in 50 folders. Interleaved rounds; prints the median times
// and the ratios program / bare (target: at most 1.2).
//
//   scripts/test-db build/release/bench/keyworddb/bench_keywordsearch [--rounds R]
#include "AppState.h"
#include "BenchOptions.h"
#include "HostEcho.h"
#include "KeywordDatabase.h"
#include "KeywordSearch.h"
#include "PhotoGrid.h"
#include "QuietDesktop.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <mysql.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;

class AnsweringEcho : public HostEcho {
public:
    bool answers(const QString&, int) override { return true; }
};

[[noreturn]] void die(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::exit(1);
}

DbLogin serverLogin()
{
    const char* host = std::getenv("LUMORA_TEST_DB_HOST");
    if (host == nullptr)
        die("no database server: run the benchmark through scripts/test-db");
    return {host, "lumora_test_searchbench", std::getenv("LUMORA_TEST_DB_USER"),
            std::getenv("LUMORA_TEST_DB_PASSWORD")};
}

void makeTable(const DbLogin& login)
{
    DbLogin admin = login;
    admin.database = "lumora_test";
    DbConnection connection;
    connection.open(admin);
    connection.execute("DROP DATABASE IF EXISTS " + login.database);
    connection.execute("CREATE DATABASE " + login.database + " CHARACTER SET utf8mb4");
    connection.execute("USE " + login.database);
    std::ifstream schema(LUMORA_SOURCE_DIR "/sql/fotos.sql");
    std::stringstream text;
    text << schema.rdbuf();
    connection.execute(text.str());
    connection.execute(
        "insert into fotos select concat('/bilder/ordner', (seq div 2) % 50, '/img', seq div 2, '.jpg'), "
        "concat('img', seq div 2, '.jpg'), '2024-01-01 10:00', "
        "concat('2020:', lpad(1 + seq % 12, 2, '0'), ':01 10:', lpad(seq % 60, 2, '0'), ':00'), 'Canon', "
        "'Canon EOS R6', 'Horizontal (normal)', '1/250', 0.004, '2.8', '2.8', '2.8', 6000, 4000, "
        "'Kein Blitz', 400, 50, 'RF 50mm', '1/250', 1, 'Berge,Seen', concat('K', seq % 100), "
        "'Natur,Natur|Berge', (seq % 6) from seq_0_to_99999");
    connection.commit();
}

// The statement run over a fresh connection and every value fetched.
double bareRun(const DbLogin& login, const std::string& sql)
{
    const auto start = Clock::now();
    DbConnection connection;
    connection.open(login);
    MYSQL* mysql = connection.handle();
    if (mysql_real_query(mysql, sql.data(), sql.size()) != 0)
        connection.fail();
    MYSQL_RES* result = mysql_store_result(mysql);
    if (result == nullptr)
        connection.fail();
    const unsigned columns = mysql_num_fields(result);
    unsigned long bytes = 0;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        for (unsigned i = 0; i < columns; ++i)
            bytes += row[i] != nullptr ? lengths[i] : 0;
    }
    mysql_free_result(result);
    connection.close();
    if (bytes == 0)
        die("no rows: " + sql);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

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
    const int rounds = bench::intOption(argc, argv, "--rounds", 5);
    const DbLogin login = serverLogin();
    makeTable(login);

    QTemporaryDir folder;
    bench::QuietDialogs dialogs;
    bench::NoDesktop shell;
    AppState app(dialogs, shell);
    app.store = SettingsStore(folder.path() + QStringLiteral("/Lumora.ini"));
    app.store.write({{QStringLiteral("DBArt"), QStringLiteral("server")},
                     {QStringLiteral("DBHostname"), QString::fromStdString(login.host)},
                     {QStringLiteral("DBName"), QString::fromStdString(login.database)},
                     {QStringLiteral("DBUserName"), QString::fromStdString(login.user)},
                     {QStringLiteral("DBPassword"), QString::fromStdString(login.password)}});
    AnsweringEcho echo;
    KeywordDatabase database(app.store, dialogs, echo);
    database.ReadRegistry();
    PhotoGrid grid(QStringLiteral("SGSuche"), app.suchliste, SearchColumns());

    struct Case {
        const char* label;
        SearchInput input;
    };
    const Case cases[] = {
        {"exact keyword (1,000 rows)", {QStringLiteral("K7"), {}, {}, {}, {}, {}}},
        {"keyword part (11,000 rows)", {{}, QStringLiteral("K1"), {}, {}, {}, {}}},
        {"folder (1,000 photos)", {{}, {}, QStringLiteral("/ordner7/"), {}, {}, {}}},
    };
    std::printf("100,000 rows, %d rounds; times are medians\n", rounds);
    for (const auto& [label, input] : cases) {
        // The bare run gets the statement with its values written in.
        const std::string sql = BuildSearch(input)->shown.toStdString();
        std::vector<double> program;
        std::vector<double> bare;
        for (int round = 0; round < rounds; ++round) {
            program.push_back(timed([&] { buildSearchList(app, database, grid, input); }));
            bare.push_back(bareRun(login, sql));
        }
        const double p = bench::median(program);
        const double b = bench::median(bare);
        std::printf("%-28s program %7.3f s   bare %7.3f s   ratio %.2f   rows %d\n", label, p, b, p / b,
                    app.suchliste.lastIndex());
        std::fflush(stdout);
    }
    std::vector<double> program;
    std::vector<double> bare;
    std::size_t keywords = 0;
    for (int round = 0; round < rounds; ++round) {
        program.push_back(timed([&] { keywords = loadKeywordChoices(database, dialogs).size(); }));
        bare.push_back(bareRun(login, "SELECT Keyword,count(*) FROM `fotos` Group by Keyword"));
    }
    const double p = bench::median(program);
    const double b = bench::median(bare);
    std::printf("%-28s program %7.3f s   bare %7.3f s   ratio %.2f   rows %zu\n", "keyword selection list", p,
                b, p / b, keywords);
    return 0;
}
