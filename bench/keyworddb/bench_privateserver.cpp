// SPDX-License-Identifier: GPL-3.0-or-later
// Start of the private server as the keyword window meets it: its first
// query (the keyword selection list) through the program's KeywordDatabase
// with "DBArt" = "intern". First use: empty folders, so the data folder is
// made, the server installed and started and the table made (target: at
// most 4 s). Later start: the data is there and the server stopped (target:
// at most 1.0 s). Each round in a fresh temporary folder; between the two
// the program's database object ends and the benchmark waits until the
// server has stopped. Prints the median times.
//
//   build/release/bench/keyworddb/bench_privateserver [--rounds R]
#include "AppState.h"
#include "BenchOptions.h"
#include "BenchServer.h"
#include "KeywordDatabase.h"
#include "KeywordSearch.h"
#include "QuietDesktop.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;
using bench::AnsweringEcho;
using bench::die;

// The program opening the keyword window: the time until its first query
// has answered; the server's process id.
double firstQuery(AppState& app, bench::QuietDialogs& dialogs, const PrivateServerPlaces& places,
                  pid_t& server)
{
    AnsweringEcho echo;
    const auto start = Clock::now();
    KeywordDatabase database(app.store, dialogs, echo, places);
    KeywordSession session = database.check();
    if (!session.isOpen())
        die(session.problem().toStdString());
    loadKeywordChoices(database, dialogs);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    QFile pidFile(places.runtimeFolder + QStringLiteral("/mariadb.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        die("no mariadb.pid");
    server = static_cast<pid_t>(pidFile.readAll().trimmed().toLong());
    return seconds;
}

// The server stops once no Lumora holds it.
void awaitStop(pid_t server)
{
    const auto limit = Clock::now() + std::chrono::seconds(30);
    while (server > 0 && ::kill(server, 0) == 0) {
        if (Clock::now() > limit)
            die("the private server did not stop");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

}  // namespace lumora

int main(int argc, char** argv)
{
    using namespace lumora;
    QCoreApplication application(argc, argv);
    const int rounds = bench::intOption(argc, argv, "--rounds", 5);
    bench::QuietDialogs dialogs;
    bench::NoDesktop shell;
    std::vector<double> first;
    std::vector<double> later;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir folder;
        const PrivateServerPlaces places{folder.path() + QStringLiteral("/datenbank"),
                                         folder.path() + QStringLiteral("/lumora")};
        AppState app(dialogs, shell);
        app.store = SettingsStore(folder.path() + QStringLiteral("/Lumora.ini"));
        app.store.write(QStringLiteral("DBArt"), QStringLiteral("intern"));
        pid_t server = 0;
        first.push_back(firstQuery(app, dialogs, places, server));
        awaitStop(server);
        later.push_back(firstQuery(app, dialogs, places, server));
        awaitStop(server);
    }
    std::printf("%d rounds; times are medians\n", rounds);
    std::printf("first use    %6.2f s   (target at most 4 s)\n", bench::median(first));
    std::printf("later start  %6.2f s   (target at most 1.0 s)\n", bench::median(later));
    return 0;
}
