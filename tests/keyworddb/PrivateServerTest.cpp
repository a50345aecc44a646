// SPDX-License-Identifier: GPL-3.0-or-later
// The private server against the real mariadbd: made on first use with its
// table, reached only through its socket, shared by every user process and
// gone with the last of them, however that ends.
#include "DbClient.h"
#include "HostEcho.h"
#include "KeywordDatabase.h"
#include "PrivateServer.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "SettingsStore.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// Another account of this computer: nobody. As it, a test meets what a
// normal user meets (root may write into every folder), or does what a
// second user of the computer could do.
constexpr uid_t kOtherUser = 65534;

QStringList asOtherUser(QStringList command)
{
    command.prepend(QStringLiteral("--"));
    command.prepend(QStringLiteral("--clear-groups"));
    command.prepend(QStringLiteral("--regid=%1").arg(kOtherUser));
    command.prepend(QStringLiteral("--reuid=%1").arg(kOtherUser));
    return command;
}

// A home of the other account's own, with its data and runtime folders.
class OtherHome {
public:
    OtherHome()
    {
        chown(QFile::encodeName(folder_.path()).constData(), kOtherUser, kOtherUser);
        environment_.insert(QStringLiteral("HOME"), folder_.path());
        environment_.insert(QStringLiteral("USER"), QStringLiteral("nobody"));
        environment_.insert(QStringLiteral("XDG_DATA_HOME"), folder_.path() + QStringLiteral("/daten"));
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_.path());
    }
    const QProcessEnvironment& environment() const { return environment_; }
    QString dataFolder() const { return folder_.path() + QStringLiteral("/daten/Lumora/datenbank"); }
    QString runtimeFolder() const { return folder_.path() + QStringLiteral("/lumora"); }
    // Runs a shell command as the other account; true when it succeeded.
    bool run(const QString& command) const
    {
        QProcess shell;
        shell.setProcessEnvironment(environment_);
        shell.start(QStringLiteral("setpriv"),
                    asOtherUser({QStringLiteral("sh"), QStringLiteral("-c"), command}));
        return shell.waitForFinished(60'000) && shell.exitStatus() == QProcess::NormalExit &&
               shell.exitCode() == 0;
    }

private:
    QTemporaryDir folder_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
};

// One stand-in Lumora process; it ends when its input closes. Run as this
// test's account, or as the other one in its home.
class UserProcess {
public:
    UserProcess() { process_.start(QStringLiteral(LUMORA_PRIVATE_SERVER_USER)); }
    explicit UserProcess(const OtherHome& home)
    {
        process_.setProcessEnvironment(home.environment());
        process_.start(QStringLiteral("setpriv"), asOtherUser({QStringLiteral(LUMORA_PRIVATE_SERVER_USER)}));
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
        said_ = QString::fromUtf8(process_.readLine());
        return said_.startsWith(QLatin1StringView("bereit ")) ? said_.trimmed().mid(7).toInt() : 0;
    }
    // All that a process that could not make the server ready said.
    QString problem()
    {
        process_.waitForFinished(120'000);
        return (said_ + QString::fromUtf8(process_.readAll())).trimmed();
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
    QString said_;
};

class APrivateServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin")})
                .isEmpty())
            GTEST_SKIP() << "mariadbd is not installed";
    }
    // Made on first use, then stopped again; its pid for goneWithin.
    static void makeAndStop(const PrivateServerPlaces& places)
    {
        pid_t pid = 0;
        {
            PrivateServer made(places);
            ASSERT_EQ(made.ensureRunning(), QString());
            pid = serverPid(made);
        }
        ASSERT_TRUE(goneWithin(pid, kStopLimit));
    }
    static void appendToConfig(const PrivateServerPlaces& places, const QByteArray& lines)
    {
        QFile config(places.folder + QStringLiteral("/my.cnf"));
        ASSERT_TRUE(config.open(QIODevice::Append));
        config.write(lines);
    }
    TempHome home;
};

// What another account of the computer could do, and what a normal user
// meets, need root to take on a second account.
class APrivateServerBetweenAccounts : public APrivateServer {
protected:
    void SetUp() override
    {
        APrivateServer::SetUp();
        if (!IsSkipped() && geteuid() != 0)
            GTEST_SKIP() << "needs root to act as a second account";
    }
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
         {places.folder, root + u'/' + QString(200, u'x')},
         {},
         QStringLiteral("Byte lang, erlaubt sind höchstens 107. Setzen Sie XDG_RUNTIME_DIR")},
        {"data folder under a file",
         {blocker.fileName() + QStringLiteral("/datenbank"), places.runtimeFolder},
         {},
         QStringLiteral("in den Ordner %1/datenbank kann nicht geschrieben werden").arg(blocker.fileName())},
    };
    for (const Case& c : cases) {
        PrivateServer server(c.places, c.programs);
        // Asked at the program's start, before anything is made.
        EXPECT_FALSE(server.answers()) << c.what;
        const QString problem = server.ensureRunning();
        EXPECT_TRUE(problem.contains(c.expected)) << c.what << ": " << problem.toStdString();
        EXPECT_FALSE(QFileInfo::exists(server.socketPath())) << c.what;
    }
}

TEST_F(APrivateServer, whoseSocketPathIsTooLongNeverAnswersThoughASocketStandsThere)
{
    // Bound from within its folder, a socket can stand at a path longer
    // than a connection can name.
    const QString runtime = QString::fromStdString(home.path()) + u'/' + QString(200, u'x');
    ASSERT_EQ(mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(runtime));
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "mariadb.sock");
    const bool bound = bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                       listen(listener, 1) == 0;
    QDir::setCurrent(before);
    ASSERT_TRUE(bound);

    PrivateServer server({DefaultPrivateServerPlaces().folder, runtime});
    EXPECT_FALSE(server.answers());
    EXPECT_TRUE(server.ensureRunning().contains(QStringLiteral("Byte lang")));
    close(listener);
}

TEST_F(APrivateServer, thatFailsQuotesTheLineOfItsLogThatSaysWhy)
{
    const QString root = QString::fromStdString(home.path());
    // Made with a setting the server does not know: the set-up fails.
    const PrivateServerPlaces fresh{root + QStringLiteral("/neu"), root + QStringLiteral("/lauf-neu")};
    QDir().mkpath(fresh.folder);
    appendToConfig(fresh, "[mariadbd]\nunbekannt_eins = 1\n");
    const QString notMade = PrivateServer(fresh).ensureRunning();
    EXPECT_TRUE(notMade.startsWith(QStringLiteral("Die eigene Datenbank ließ sich nicht einrichten.")))
        << notMade.toStdString();
    EXPECT_TRUE(notMade.contains(QStringLiteral("unknown variable 'unbekannt_eins=1'")))
        << notMade.toStdString();

    // Made, then given such a setting: the start fails, and the line of an
    // earlier failure in the same log is not taken for this one's.
    const PrivateServerPlaces places = DefaultPrivateServerPlaces();
    makeAndStop(places);
    appendToConfig(places, "unbekannt_zwei = 2\n");
    PrivateServer server(places);
    const QString notStarted = server.ensureRunning();
    EXPECT_TRUE(notStarted.startsWith(QStringLiteral("Die eigene Datenbank ließ sich nicht starten.")))
        << notStarted.toStdString();
    EXPECT_TRUE(notStarted.contains(QStringLiteral("unknown variable 'unbekannt_zwei=2'")))
        << notStarted.toStdString();
    EXPECT_FALSE(notStarted.contains(QStringLiteral("Aborting"))) << notStarted.toStdString();
}

TEST_F(APrivateServer, isMadeInAHomeWhoseNameHasASpace)
{
    const QString root = QString::fromStdString(home.path()) + QStringLiteral("/Max Mueller");
    PrivateServer server({root + QStringLiteral("/.local/share/Lumora/datenbank"),
                          DefaultPrivateServerPlaces().runtimeFolder});
    ASSERT_EQ(server.ensureRunning(), QString());
    EXPECT_EQ(rowCount(server.login()), 0);
}

TEST_F(APrivateServer, opensNoPortWhenItsSettingsAskForAGaleraCluster)
{
    const QString galera = QStringLiteral("/usr/lib/galera/libgalera_smm.so");
    if (!QFileInfo::exists(galera))
        GTEST_SKIP() << "galera-4 is not installed";
    const PrivateServerPlaces places = DefaultPrivateServerPlaces();
    makeAndStop(places);
    // A free port on loopback for the cluster's own connections.
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    close(probe);
    appendToConfig(places,
                   QStringLiteral("wsrep_on = ON\nwsrep_provider = %1\nwsrep_cluster_address = gcomm://\n"
                                  "binlog_format = ROW\nwsrep_provider_options = "
                                  "\"gmcast.listen_addr=tcp://127.0.0.1:%2\"\n")
                       .arg(galera)
                       .arg(ntohs(address.sin_port))
                       .toUtf8());

    PrivateServer server(places);
    ASSERT_EQ(server.ensureRunning(), QString());
    EXPECT_FALSE(listensOnTcp(serverPid(server)));
}

// Switched to a named server, a Lumora no longer keeps its own one running.
TEST_F(APrivateServer, stopsWhenItsLastUserSwitchesToADatabaseServer)
{
    class Answering : public HostEcho {
        bool answers(const QString&, int) override { return true; }
    } echo;
    SettingsStore store;
    ScriptedDialogs dialogs;
    KeywordDatabase keywords(store, dialogs, echo);
    store.write(QStringLiteral("DBArt"), QStringLiteral("intern"));
    pid_t pid = 0;
    {
        const KeywordSession session = keywords.check();
        ASSERT_TRUE(session.isOpen()) << session.problem().toStdString();
        pid = serverPid(PrivateServer(DefaultPrivateServerPlaces()));
        ASSERT_TRUE(alive(pid));
    }
    store.write({{QStringLiteral("DBArt"), QStringLiteral("server")},
                 {QStringLiteral("DBHostname"), QStringLiteral("127.0.0.1")}});
    keywords.ReadRegistry();
    EXPECT_TRUE(goneWithin(pid, kStopLimit));
}

// /tmp/lumora-UID of a user, left open to others: another account may
// have put the socket and pid file of a server of its own in it, whose rows
// the user would then see and fill.
TEST_F(APrivateServerBetweenAccounts, trustsNoRuntimeFolderOpenToOthersNorWhatAnotherAccountLeftInIt)
{
    QTemporaryDir tmp;
    chmod(QFile::encodeName(tmp.path()).constData(), 0755);
    const QString runtime = tmp.path() + QStringLiteral("/lumora");
    ASSERT_EQ(mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
    chmod(QFile::encodeName(runtime).constData(), 0777);
    OtherHome other;
    UserProcess theirs(other);
    const pid_t theirServer = theirs.ready();
    ASSERT_NE(theirServer, 0);
    ASSERT_TRUE(other.run(QStringLiteral("ln \"$XDG_RUNTIME_DIR/lumora/mariadb.sock\" '%1/' && "
                                         "cp \"$XDG_RUNTIME_DIR/lumora/mariadb.pid\" '%1/'")
                              .arg(runtime)));
    const PrivateServerPlaces places{DefaultPrivateServerPlaces().folder, runtime};
    {
        PrivateServer server(places);
        EXPECT_FALSE(server.answers());
        EXPECT_TRUE(server.ensureRunning().endsWith(QStringLiteral("ist für andere offen.")));
        struct stat status {};
        ASSERT_EQ(stat(QFile::encodeName(runtime).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0777u) << "left as it was, for the user to look into";
    }

    // Closed by the user: the folder is theirs, but the socket and pid file
    // in it are not.
    chmod(QFile::encodeName(runtime).constData(), 0700);
    PrivateServer server(places);
    EXPECT_FALSE(server.answers());
    ASSERT_EQ(server.ensureRunning(), QString());
    const pid_t own = serverPid(server);
    EXPECT_NE(own, theirServer);
    EXPECT_TRUE(alive(own));

    // Both servers gone before their folders are.
    server.release();
    theirs.end();
    EXPECT_TRUE(goneWithin(own, kStopLimit));
    EXPECT_TRUE(goneWithin(theirServer, kStopLimit));
}

// What the user reads when the own database's folders may not be written
// (root may write everywhere, so the user here is a normal one).
TEST_F(APrivateServerBetweenAccounts, whoseFolderIsReadOnlySaysAccessIsDenied)
{
    OtherHome user;
    {
        UserProcess first(user);
        const pid_t made = first.ready();
        ASSERT_NE(made, 0);
        first.end();
        ASSERT_TRUE(goneWithin(made, kStopLimit));
    }
    for (const QString& folder : {user.dataFolder() + QStringLiteral("/daten"), user.dataFolder()}) {
        chmod(QFile::encodeName(folder).constData(), 0500);
        UserProcess again(user);
        EXPECT_EQ(again.ready(), 0) << folder.toStdString();
        const QString problem = again.problem();
        EXPECT_TRUE(problem.contains(QStringLiteral("Zugriff verweigert"))) << problem.toStdString();
        chmod(QFile::encodeName(folder).constData(), 0700);
    }
}

}  // namespace
