// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchServer.h"

#include "SettingsStore.h"

#include <QFile>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace lumora {

namespace bench {

// Sets up the database server a keyword benchmark talks to, and gives `die`, which prints its text
// to stderr and exits with status 1. Without LUMORA_TEST_DB_HOST it starts a private server whose
// places lie under the temporary folder and takes that server's login. With it, it logs in to that
// host, makes the named database anew and creates fotos from the schema file. The server's process
// id comes from the private server's pid file, or else from LUMORA_TEST_DB_PID. The destructor
// releases the private server, then waits up to 30 s for its process to end.
[[noreturn]] void die(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::exit(1);
}

namespace {

std::string fotosTable()
{
    // Read at run time from the source tree that LUMORA_SOURCE_DIR names; the whole file goes into
    // one statement string.
    std::ifstream schema(LUMORA_SOURCE_DIR "/sql/fotos.sql");
    std::stringstream text;
    text << schema.rdbuf();
    return text.str();
}

}  // namespace

BenchServer::BenchServer(const QString& temporaryFolder, const std::string& database)
    : places_{temporaryFolder + QStringLiteral("/datenbank"), temporaryFolder + QStringLiteral("/lumora")}
{
    const char* host = std::getenv("LUMORA_TEST_DB_HOST");
    if (host == nullptr) {
        server_ = std::make_unique<PrivateServer>(places_);
        if (const QString problem = server_->ensureRunning(); !problem.isEmpty())
            die(problem.toStdString());
        login_ = server_->login();
        return;
    }
    login_ = {host, database, std::getenv("LUMORA_TEST_DB_USER"), std::getenv("LUMORA_TEST_DB_PASSWORD")};
    // Same host and credentials, but connected to lumora_test, so the target database can be
    // dropped even before it exists.
    DbLogin admin = login_;
    admin.database = "lumora_test";
    DbConnection connection;
    connection.open(admin);
    connection.execute("DROP DATABASE IF EXISTS " + database);
    connection.execute("CREATE DATABASE " + database + " CHARACTER SET utf8mb4");
    connection.execute("USE " + database);
    connection.execute(fotosTable());
    connection.commit();
}

BenchServer::~BenchServer()
{
    if (!isPrivate())
        return;
    // Its folder goes when the benchmark ends: the server must have stopped
    // by then, which it does once no Lumora holds it.
    const pid_t pid = serverPid();
    // The pid is taken before the reset: afterwards isPrivate() is false, and serverPid would read
    // LUMORA_TEST_DB_PID instead.
    server_.reset();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Signal 0 only probes whether the process exists. The loop ends silently on a pid of 0, a
    // vanished process or the 30 s limit.
    while (pid > 0 && ::kill(pid, 0) == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

pid_t BenchServer::serverPid() const
{
    if (!isPrivate())
        return static_cast<pid_t>(qEnvironmentVariableIntValue("LUMORA_TEST_DB_PID"));
    QFile file(places_.runtimeFolder + QStringLiteral("/mariadb.pid"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // toLong gives 0 for unreadable text, which counts as an unknown pid.
    return static_cast<pid_t>(file.readAll().trimmed().toLong());
}

void BenchServer::writeSettings(SettingsStore& store) const
{
    if (isPrivate()) {
        store.write(QStringLiteral("DBArt"), QStringLiteral("intern"));
        return;
    }
    store.write({{QStringLiteral("DBArt"), QStringLiteral("server")},
                 {QStringLiteral("DBHostname"), QString::fromStdString(login_.host)},
                 {QStringLiteral("DBName"), QString::fromStdString(login_.database)},
                 {QStringLiteral("DBUserName"), QString::fromStdString(login_.user)},
                 {QStringLiteral("DBPassword"), QString::fromStdString(login_.password)}});
}

void BenchServer::recreateTable() const
{
    DbConnection connection;
    connection.open(login_);
    connection.execute("DROP TABLE IF EXISTS fotos");
    connection.execute(fotosTable());
    connection.commit();
}

double BenchServer::residentMegabytes() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(serverPid()));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

}  // namespace bench

}  // namespace lumora
