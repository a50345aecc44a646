// SPDX-License-Identifier: GPL-3.0-or-later
// The private server against the real mariadbd: made on first use with its
// table, reached only through its socket, shared by every user process and
// gone with the last of them, however that ends.
#include "DbClient.h"
#include "PrivateServer.h"
#include "QtPrinters.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

// The watchdog looks every 200 ms and gives a stopping server 30 s before it
// kills it; a loaded machine may need all of that.
constexpr std::chrono::seconds kStopLimit{45};

bool alive(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The state follows the name in parentheses; a zombie has ended.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

bool goneWithin(pid_t pid, std::chrono::seconds limit)
{
    for (auto waited = 0ms; waited < limit; waited += 100ms) {
        if (!alive(pid))
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return !alive(pid);
}

pid_t serverPid(const PrivateServer& server)
{
    QFile file(server.places().runtimeFolder + QStringLiteral("/mariadb.pid"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
}

// The inodes of the TCP sockets that listen on this machine.
std::set<std::string> listeningInodes()
{
    std::set<std::string> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream file(table);
        std::string line;
        std::getline(file, line);
        while (std::getline(file, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
                inode;
            if (state == "0A")
                inodes.insert(inode);
        }
    }
    return inodes;
}

bool listensOnTcp(pid_t pid)
{
    const std::set<std::string> listening = listeningInodes();
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& descriptor : descriptors.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = descriptor.symLinkTarget().section(u'/', -1);
        if (target.startsWith(QLatin1StringView("socket:[")) &&
            listening.contains(target.mid(8).chopped(1).toStdString()))
            return true;
    }
    return false;
}

std::int32_t rowCount(const DbLogin& login)
{
    DbConnection connection;
    connection.open(login);
    DbStatement count(connection, "SELECT count(*) FROM fotos");
    count.open();
    count.next();
    return count.integer(0);
}

// One stand-in Lumora process; it ends when its input closes.
class UserProcess {
public:
    UserProcess()
    {
        process_.setProgram(QStringLiteral(LUMORA_PRIVATE_SERVER_USER));
        process_.start();
    }
    ~UserProcess()
    {
        process_.closeWriteChannel();
        process_.waitForFinished();
    }
    // The server's process number once it is ready; 0 when it failed.
    pid_t ready()
    {
        while (!process_.canReadLine() && process_.waitForReadyRead(60'000)) {
        }
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        return line.startsWith(QLatin1StringView("bereit ")) ? line.mid(7).toInt() : 0;
    }
    void end()
    {
        process_.closeWriteChannel();
        process_.waitForFinished();
    }
    void killHard()
    {
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
        process_.waitForFinished();
    }

private:
    QProcess process_;
};

class APrivateServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin")})
                .isEmpty())
            GTEST_SKIP() << "mariadbd is not installed";
    }
    TempHome home;
};

TEST_F(APrivateServer, isMadeOnFirstUseWithItsTableListensOnNoPortAndStopsWithItsLastUser)
{
    pid_t pid = 0;
    {
        PrivateServer server(DefaultPrivateServerPlaces());
        ASSERT_EQ(server.ensureRunning(), QString());
        pid = serverPid(server);
        ASSERT_TRUE(alive(pid));
        EXPECT_EQ(rowCount(server.login()), 0);
        EXPECT_FALSE(listensOnTcp(pid));
        for (const QString& folder : {server.places().folder, server.places().runtimeFolder}) {
            struct stat status {};
            ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, 0700u) << folder.toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(server.places().folder + QStringLiteral("/my.cnf")));

        // A second user in the same process finds it running.
        PrivateServer second(DefaultPrivateServerPlaces());
        ASSERT_EQ(second.ensureRunning(), QString());
        EXPECT_EQ(serverPid(second), pid);
    }
    EXPECT_TRUE(goneWithin(pid, kStopLimit));

    // A later start finds the data it made.
    PrivateServer again(DefaultPrivateServerPlaces());
    ASSERT_EQ(again.ensureRunning(), QString());
    EXPECT_NE(serverPid(again), pid);
    EXPECT_EQ(rowCount(again.login()), 0);
}

TEST_F(APrivateServer, isSharedByTwoProcessesAndEndsWithTheLastOfThemAlsoWhenItIsKilled)
{
    UserProcess first;
    const pid_t server = first.ready();
    ASSERT_NE(server, 0);
    UserProcess second;
    EXPECT_EQ(second.ready(), server);

    first.killHard();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(alive(server)) << "the second process still uses it";
    second.end();
    EXPECT_TRUE(goneWithin(server, kStopLimit));

    UserProcess third;
    const pid_t next = third.ready();
    ASSERT_NE(next, 0);
    third.killHard();
    EXPECT_TRUE(goneWithin(next, kStopLimit));
}

TEST_F(APrivateServer, thatWasKilledIsStartedAgainAndKeepsItsRows)
{
    PrivateServer server(DefaultPrivateServerPlaces());
    ASSERT_EQ(server.ensureRunning(), QString());
    {
        DbConnection connection;
        connection.open(server.login());
        connection.execute(
            "INSERT INTO fotos (QuellPfadFileName, Filename, Erfasst_Datum_Zeit, AufnahmedatumZeit, "
            "Make, Model, OrientationDesc, Exposure, ExposureDez, Fstops, Aperture, MaxAperture, "
            "PixelXDimension, PixelYDimension, FlashDesc, ISO, FocalLength, Lens, ShutterSpeed, "
            "Orientation, Keywords, Keyword, HierarchicalSubject, Rating) VALUES ('/a/b.jpg', "
            "'b.jpg', '', '', '', '', '', '', 0, '', '', '', 0, 0, '', 0, 0, '', '', 0, '', 'Hund', "
            "'', '')");
        connection.commit();
    }
    const pid_t killed = serverPid(server);
    ::kill(killed, SIGKILL);
    ASSERT_TRUE(goneWithin(killed, 20s));

    ASSERT_EQ(server.ensureRunning(), QString());
    EXPECT_NE(serverPid(server), killed);
    EXPECT_EQ(rowCount(server.login()), 1);
}

TEST_F(APrivateServer, thatCannotStartSaysWhyInGermanAndStartsNothing)
{
    const QString root = QString::fromStdString(home.path());
    QFile blocker(root + QStringLiteral("/eine-datei"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const PrivateServerPlaces places = DefaultPrivateServerPlaces();
    struct Case {
        const char* what;
        PrivateServerPlaces places;
        PrivateServerPrograms programs;
        QString expected;
    };
    const Case cases[] = {
        {"no server program",
         places,
         {QStringLiteral("mariadbd-fehlt"), QStringLiteral("mariadb-install-db")},
         QStringLiteral("das Programm mariadbd-fehlt fehlt. Installieren Sie das Paket mariadb-server")},
        {"no install program",
         places,
         {QStringLiteral("mariadbd"), QStringLiteral("mariadb-install-db-fehlt")},
         QStringLiteral("das Programm mariadb-install-db-fehlt fehlt")},
        {"socket path too long",
         {places.folder, root + u'/' + QString(100, u'x')},
         {},
         QStringLiteral("Byte lang, erlaubt sind höchstens 107. Setzen Sie XDG_RUNTIME_DIR")},
        {"data folder under a file",
         {blocker.fileName() + QStringLiteral("/datenbank"), places.runtimeFolder},
         {},
         QStringLiteral("in den Ordner %1/datenbank kann nicht geschrieben werden").arg(blocker.fileName())},
    };
    for (const Case& c : cases) {
        PrivateServer server(c.places, c.programs);
        const QString problem = server.ensureRunning();
        EXPECT_TRUE(problem.contains(c.expected)) << c.what << ": " << problem.toStdString();
        EXPECT_FALSE(QFileInfo::exists(server.socketPath())) << c.what;
    }
}

}  // namespace
