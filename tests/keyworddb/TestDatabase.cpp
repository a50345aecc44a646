// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestDatabase.h"

#include "Exiftool.h"
#include "FixtureBuilder.h"
#include "SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mysql.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumora {

// A login comes back only when LUMORA_TEST_DB_HOST and MYSQL_TCP_PORT are both set. The port is
// only checked for presence and is not copied into the login. Database name, user and password
// come from their own variables.
std::optional<DbLogin> TestServerLogin()
{
    const char* host = std::getenv("LUMORA_TEST_DB_HOST");
    if (host == nullptr || std::getenv("MYSQL_TCP_PORT") == nullptr)
        return std::nullopt;
    DbLogin login;
    login.host = host;
    login.database = std::getenv("LUMORA_TEST_DB_NAME");
    login.user = std::getenv("LUMORA_TEST_DB_USER");
    login.password = std::getenv("LUMORA_TEST_DB_PASSWORD");
    return login;
}

// Each instance gets its own database, named from the server's database name, the process id and a
// counter. For example, base "fotos_test" in process 4711 for the second instance gives
// "fotos_test_4711_2". Parallel test processes and several instances in one process therefore do
// not share rows.
TestDatabase::TestDatabase(const DbLogin& server) : login_(server)
{
    // The counter is shared by every instance in the process. It is incremented before use, so the
    // first suffix is 1.
    static std::atomic<int> counter;
    login_.database = server.database + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    DbLogin adminLogin = server;
    // The admin connection opens with the unmodified server login. It reaches the new database
    // only through the USE below.
    admin_.open(adminLogin);
    // A database left behind by an earlier run with the same process id and counter is removed
    // first.
    admin_.execute("DROP DATABASE IF EXISTS " + login_.database);
    admin_.execute("CREATE DATABASE " + login_.database + " CHARACTER SET utf8mb4");
    admin_.execute("USE " + login_.database);
    // The schema file is read in whole and handed to execute as one string.
    std::ifstream schema(LUMORA_SOURCE_DIR "/sql/fotos.sql");
    std::stringstream text;
    text << schema.rdbuf();
    admin_.execute(text.str());
    admin_.commit();
}

TestDatabase::~TestDatabase()
{
    // DbError is swallowed because an exception leaving a destructor would end the program.
    try {
        admin_.execute("DROP DATABASE IF EXISTS " + login_.database);
    } catch (const DbError&) {
        // The server may have gone with the test.
    }
}

void TestDatabase::writeSettings(SettingsStore& store) const
{
    // Five keys are written, DBArt among them. Host, user and password are the server's, but
    // DBName is this instance's own database, so the program under test works only on it.
    store.write({{QStringLiteral("DBArt"), QStringLiteral("server")},
                 {QStringLiteral("DBHostname"), QString::fromStdString(login_.host)},
                 {QStringLiteral("DBName"), QString::fromStdString(login_.database)},
                 {QStringLiteral("DBUserName"), QString::fromStdString(login_.user)},
                 {QStringLiteral("DBPassword"), QString::fromStdString(login_.password)}});
}

void TestDatabase::execute(const std::string& sql)
{
    // The commit makes the change visible to the program's own connection.
    admin_.execute(sql);
    admin_.commit();
}

std::vector<std::vector<std::string>> TestDatabase::rows(const std::string& sql)
{
    // A fresh snapshot: the program's commits happened on its own connection.
    admin_.commit();
    auto all = QueryRows(admin_, sql);
    // Ends the read, whose lock on the table would hold up a truncation.
    admin_.commit();
    return all;
}

std::vector<std::vector<std::string>> QueryRows(DbConnection& connection, const std::string& sql)
{
    // A failed query calls fail on the connection. So does a statement without a result set, for
    // which mysql_store_result returns null.
    MYSQL* mysql = connection.handle();
    if (mysql_real_query(mysql, sql.data(), sql.size()) != 0)
        connection.fail();
    MYSQL_RES* result = mysql_store_result(mysql);
    if (result == nullptr)
        connection.fail();
    std::vector<std::vector<std::string>> all;
    const unsigned columns = mysql_num_fields(result);
    // The lengths are used so that values containing zero bytes are copied whole. A column holding
    // the text "NULL" cannot be told apart from SQL NULL.
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        auto& out = all.emplace_back();
        for (unsigned i = 0; i < columns; ++i)
            out.push_back(row[i] == nullptr ? std::string("NULL") : std::string(row[i], lengths[i]));
    }
    mysql_free_result(result);
    return all;
}

void WritePhoto(const QString& path, const std::vector<std::string>& exiftoolArgs)
{
    // Missing parent folders are created before the fixture JPEG is written. Failing to open the
    // file, or a short write, throws runtime_error.
    QDir().mkpath(QFileInfo(path).path());
    const fixture::Bytes body = fixture::smallJpeg();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(body.data()), static_cast<qint64>(body.size())) !=
            static_cast<qint64>(body.size()))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.close();
    // Without arguments the file stays the bare fixture JPEG and exiftool is not run.
    if (exiftoolArgs.empty())
        return;
    std::vector<std::string> args = exiftoolArgs;
    // The path goes last as exiftool's file operand. -overwrite_original keeps exiftool from
    // leaving a backup copy beside the photo.
    args.insert(args.end(), {"-overwrite_original", QFile::encodeName(path).toStdString()});
    exiftool::run(args);
}

HeldStartLock::HeldStartLock(const QString& runtimeFolder)
{
    ::mkdir(QFile::encodeName(runtimeFolder).constData(), 0700);
    // O_CLOEXEC keeps child processes from inheriting the descriptor, and with it the lock.
    descriptor_ = ::open(QFile::encodeName(runtimeFolder + QStringLiteral("/start.lock")).constData(),
                         O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // flock with LOCK_EX blocks until any other holder lets go. held_ stays false if either open
    // or flock fails.
    held_ = descriptor_ >= 0 && ::flock(descriptor_, LOCK_EX) == 0;
}

HeldStartLock::~HeldStartLock()
{
    // Closing the descriptor releases the flock.
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

}  // namespace lumora
