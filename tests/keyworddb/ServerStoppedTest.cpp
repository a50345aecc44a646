// SPDX-License-Identifier: GPL-3.0-or-later
// The database server stops in the middle of an update. The test starts a
// server of its own for this (scripts/test-db), kills it, and starts it again
// on the same data to see what was stored. The client library takes its
// default port once per process, so this test has a program of its own.
#include "AppState.h"
#include "DatabaseUpdate.h"
#include "FakeDesktopShell.h"
#include "HostEcho.h"
#include "KeywordDatabase.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace lumora;

namespace {

// Tries a blocking TCP connect to the given port on loopback; it counts as open only when a
// listener accepts, so a refused connect gives false at once.
bool portOpen(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool open = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return open;
}

// Polls every 100 ms for up to 300 rounds, about 30 s in all, and returns true as soon as the
// port's state matches open; it returns false when time runs out.
bool waitForPort(int port, bool open)
{
    for (int i = 0; i < 300; ++i) {
        if (portOpen(port) == open)
            return true;
        QThread::msleep(100);
    }
    return false;
}

// A test run that ctest's time-out kills must not leave its server behind.
TEST(TheTestDatabaseScript, takesItsServerAlongWhenItIsKilledOutright)
{
    if (QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {"/usr/sbin", "/usr/bin"}).isEmpty())
        GTEST_SKIP() << "mariadb-server is not installed";
    QProcess script;
    // The script runs the given command with its server up; the shell prints the port and the data
    // folder, then blocks on read, so the script stays alive until it is killed.
    script.start(QStringLiteral(LUMORA_SOURCE_DIR "/scripts/test-db"),
                 {QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("echo $MYSQL_TCP_PORT $LUMORA_TEST_DB_DIR; read stop")});
    // Waits up to 60 s for the first line; on failure the script's error output explains why.
    ASSERT_TRUE(script.waitForReadyRead(60000)) << script.readAllStandardError().toStdString();
    const QStringList values = QString::fromUtf8(script.readLine()).trimmed().split(u' ');
    ASSERT_EQ(values.size(), 2);
    ASSERT_TRUE(portOpen(values[0].toInt()));

    ::kill(static_cast<pid_t>(script.processId()), SIGKILL);
    script.waitForFinished();
    EXPECT_TRUE(waitForPort(values[0].toInt(), false));
    // What the killed script could not remove.
    QDir(values[1]).removeRecursively();
}

TEST(AnUpdateWhoseServerStops, saysSoInGermanKeepsEveryPhotoStoredBeforeAndNoneHalfStored)
{
    if (QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {"/usr/sbin", "/usr/bin"}).isEmpty())
        GTEST_SKIP() << "mariadb-server is not installed";

    // The server lives until the test closes the script's input.
    QProcess script;
    // Prints four fields, port, server pid, data folder and password, in that order; the read
    // keeps the server up until the script's input is closed near the end.
    script.start(QStringLiteral(LUMORA_SOURCE_DIR "/scripts/test-db"),
                 {QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("echo $MYSQL_TCP_PORT $LUMORA_TEST_DB_PID $LUMORA_TEST_DB_DIR "
                                 "$LUMORA_TEST_DB_PASSWORD; read stop")});
    ASSERT_TRUE(script.waitForReadyRead(60000)) << script.readAllStandardError().toStdString();
    const QStringList values = QString::fromUtf8(script.readLine()).trimmed().split(u' ');
    ASSERT_EQ(values.size(), 4);
    const int port = values[0].toInt();
    const pid_t serverPid = values[1].toInt();
    const QString folder = values[2];
    // Set before any connection is made, because the client library reads its default port only
    // once per process.
    qputenv("MYSQL_TCP_PORT", values[0].toUtf8());
    const DbLogin server{"127.0.0.1", "lumora_test", "lumora", values[3].toStdString()};

    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    AnsweringEcho echo;
    KeywordDatabase keywords{app.store, app.dialogs, echo};
    QTemporaryDir pictures;
    // Each photo carries three keywords, so each completely stored photo should give three rows in
    // fotos.
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"})
        WritePhoto(pictures.filePath(name), {"-IPTC:Keywords=a", "-IPTC:Keywords=b", "-IPTC:Keywords=c"});
    app.store.write({{QStringLiteral("DBHostname"), QStringLiteral("127.0.0.1")},
                     {QStringLiteral("DBName"), QStringLiteral("lumora_test")},
                     {QStringLiteral("DBUserName"), QStringLiteral("lumora")},
                     {QStringLiteral("DBPassword"), values[3]}});
    keywords.ReadRegistry();

    // Kills the server at progress position 2 while files are read; the checks below expect
    // exactly two photos stored by then. Waiting for the port to close makes sure the next write
    // meets a dead server.
    dialogs.onProgressStep = [&](int position) {
        if (dialogs.progressLabels.last().startsWith(u"Dateien werden gelesen: ") && position == 2) {
            ::kill(serverPid, SIGKILL);
            ASSERT_TRUE(waitForPort(port, false));
        }
    };
    UpdateInput input;
    input.Bilderordner = pictures.path();
    const UpdateResult result = DBRecordErstellen(app, keywords, input);

    EXPECT_EQ(result.stored, 2);
    // The first dialog is the question about the count; the second must be the message about the
    // lost connection.
    ASSERT_EQ(dialogs.shown.size(), 2);  // the count question, then the message
    EXPECT_TRUE(dialogs.shown[1].startsWith(u"Die Verbindung zur Datenbank ist abgebrochen ("))
        << dialogs.shown[1].toStdString();
    EXPECT_FALSE(dialogs.progressVisible);
    EXPECT_FALSE(keywords.isOpen());
    EXPECT_FALSE(app.OperationRunning);

    // The same data, served again.
    QStringList serverArgs = {QStringLiteral("--no-defaults"),
                              "--datadir=" + folder + "/data",
                              "--tmpdir=" + folder + "/tmp",
                              "--socket=" + folder + "/again.sock",
                              "--pid-file=" + folder + "/again.pid",
                              QStringLiteral("--bind-address=127.0.0.1"),
                              "--port=" + values[0],
                              "--log-error=" + folder + "/again.log"};
    // mariadbd refuses to run as root unless told to, so a root test run has to name the user.
    if (::getuid() == 0)
        serverArgs << QStringLiteral("--user=root");
    QProcess again;
    // Same data folder and port as the killed server, with --no-defaults so no system settings
    // apply, and with new socket, pid and log names.
    again.start(QStringLiteral("mariadbd"), serverArgs);
    ASSERT_TRUE(waitForPort(port, true));
    {
        DbConnection connection;
        connection.open(server);
        const auto rows = QueryRows(connection, "select QuellPfadFileName, count(*) from fotos group by 1");
        // Two groups of three rows each: both stored photos are complete, and nothing of a third
        // is there.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0][1], "3");
        EXPECT_EQ(rows[1][1], "3");
    }
    // Stops the restarted server first, then closes the script's input so it can stop its own
    // server and remove its folder.
    again.terminate();
    again.waitForFinished(30000);
    script.closeWriteChannel();
    script.waitForFinished(30000);
}

}  // namespace
