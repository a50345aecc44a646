// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrivateServer.h"

#include "KeywordMessages.h"
#include "KeywordStatements.h"
#include "Logs.h"
#include "ServerWatchdog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lumora {

namespace {

using namespace std::chrono_literals;

constexpr auto kPause = 50ms;
constexpr qint64 kNoticeAfterMs = 500;
// A server that recovers after a crash may take a while; one that takes
// longer than this is not coming.
constexpr qint64 kStartLimitMs = 60'000;
// Longer than the watchdog gives a server to stop.
constexpr qint64 kLockLimitMs = 45'000;
constexpr qint64 kInstallLimitMs = 120'000;

const QString kOrdnerNichtBeschreibbar = QStringLiteral(
    "Die eigene Datenbank lässt sich nicht einrichten: in den Ordner %1 kann nicht geschrieben werden (%2).");
const QString kOrdnerUnsicher = QStringLiteral(
    "Die eigene Datenbank wird nicht gestartet: der Ordner %1 gehört einem anderen Benutzer oder ist für "
    "andere "
    "offen.");
const QString kSocketZuLang = QStringLiteral(
    "Die eigene Datenbank lässt sich nicht starten: der Pfad ihrer Verbindung %1 ist %2 Byte lang, erlaubt "
    "sind "
    "höchstens %3. Setzen Sie XDG_RUNTIME_DIR auf einen kürzeren Ordner.");
const QString kProgrammFehlt = QStringLiteral(
    "Die eigene Datenbank lässt sich nicht starten: das Programm %1 fehlt. Installieren Sie das Paket "
    "mariadb-server (sudo apt install mariadb-server), oder wählen Sie in den Voreinstellungen einen "
    "Datenbankserver.");
const QString kEinrichtenFehlgeschlagen =
    QStringLiteral("Die eigene Datenbank ließ sich nicht einrichten. Einzelheiten stehen im Protokoll %1.");
// The server's own words for a file it may not write, after a German reason.
const QString kZugriffVerweigert = QStringLiteral("Zugriff verweigert: %1");
const QString kStartFehlgeschlagen = QStringLiteral(
    "Die eigene Datenbank ließ sich nicht starten. Einzelheiten stehen im Protokoll des Datenbankservers "
    "%1.");
const QString kBelegt = QStringLiteral(
    "Die eigene Datenbank wird gerade von einem anderen Programm beendet, gestartet oder umgezogen. "
    "Versuchen Sie "
    "es gleich noch einmal.");
const QString kTabelleFehlt = QStringLiteral("Die Tabelle der eigenen Datenbank ließ sich nicht anlegen: %1");

// Settings for one user on a desktop: the keyword key of an archive of a few
// million rows and its recent rows stay in memory, and the server stays below
// 200 MB (with a pool of 128 MB it took 210 MB after a search of 1,000,000
// rows). The table is an index of the photo files that DB-Update rebuilds, so
// a commit is written to disk once a second rather than at each photo: after
// a power cut the last second's photos are stored again by the next update.
// Storing 5,000 photos took 22.5 s with a flush at every commit and 1.8 s
// this way (bench/keyworddb). Written once; what a user changes in it stays.
constexpr char kConfig[] =
    "# The keyword database of Lumora: one user, this computer, no network.\n"
    "[mariadbd]\n"
    "skip-networking\n"
    "skip-name-resolve\n"
    "performance_schema = OFF\n"
    "innodb_buffer_pool_size = 96M\n"
    "innodb_flush_log_at_trx_commit = 2\n"
    "innodb_log_file_size = 32M\n"
    "innodb_log_buffer_size = 8M\n"
    "aria_pagecache_buffer_size = 8M\n"
    "key_buffer_size = 8M\n"
    "max_connections = 30\n"
    "table_open_cache = 64\n"
    "tmp_table_size = 32M\n"
    "max_heap_table_size = 32M\n"
    "character_set_server = utf8mb4\n"
    "collation_server = utf8mb4_unicode_520_ci\n";

// The reasons a folder of the user's can give, in German; others as the
// system words them.
QString errnoText(int error)
{
    switch (error) {
        case EACCES:
        case EPERM:
            return QStringLiteral("Zugriff verweigert");
        case EROFS:
            return QStringLiteral("der Datenträger ist schreibgeschützt");
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("auf dem Datenträger ist kein Platz mehr frei");
        case ENOENT:
            return QStringLiteral("ein Ordner darüber fehlt");
        default:
            return qt_error_string(error);
    }
}

QString configFile(const PrivateServerPlaces& places)
{
    return places.folder + QStringLiteral("/my.cnf");
}

QString dataFolder(const PrivateServerPlaces& places)
{
    return places.folder + QStringLiteral("/daten");
}

QString runtimeFile(const PrivateServerPlaces& places, const char* name)
{
    return places.runtimeFolder + u'/' + QLatin1StringView(name);
}

bool runAsRoot()
{
    return geteuid() == 0;
}

// mariadbd refuses to run as root unless told to.
void addUser(QStringList& arguments)
{
    if (runAsRoot())
        arguments << QStringLiteral("--user=root");
}

QString findProgram(const QString& name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/sbin")});
    return path;
}

// What a folder of the user's that others could enter means.
enum class OpenFolder {
    // Closed again: it lies in the user's own home, out of others' reach.
    Close,
    // Refused: in /tmp, another account may have left a socket or a pid
    // file in it while it stood open, and closing it would hide them.
    Refuse,
};

// A folder only this account may enter: the socket and the data are the
// user's, and a folder made by someone else in /tmp must not be taken.
QString makeOwnFolder(const QString& path, OpenFolder open)
{
    const QByteArray name = QFile::encodeName(path);
    if (mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return kOrdnerNichtBeschreibbar.arg(QDir::toNativeSeparators(path), errnoText(errno));
    struct stat status {};
    if (lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid())
        return kOrdnerUnsicher.arg(QDir::toNativeSeparators(path));
    if ((status.st_mode & 077) != 0 && (open == OpenFolder::Refuse || chmod(name.constData(), 0700) != 0))
        return kOrdnerUnsicher.arg(QDir::toNativeSeparators(path));
    if (access(name.constData(), W_OK | X_OK) != 0)
        return kOrdnerNichtBeschreibbar.arg(QDir::toNativeSeparators(path), errnoText(errno));
    return {};
}

// A file of the runtime folder counts only when this account made it.
bool ownFile(const QString& path, mode_t type)
{
    struct stat status {};
    return lstat(QFile::encodeName(path).constData(), &status) == 0 && (status.st_mode & S_IFMT) == type &&
           status.st_uid == geteuid();
}

// Where the server's log ends before an attempt, so that only what this
// attempt wrote is read.
qint64 logEnd(const QString& log)
{
    return QFileInfo(log).size();
}

// Why an attempt failed, from what it wrote to the log: the first line in
// which the server names an error. Its last one only says "Aborting".
QString firstError(const QString& log, qint64 from)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(std::min(from, file.size())))
        return {};
    constexpr qint64 kEnough = qint64{256} * 1024;
    const QStringList lines = QString::fromUtf8(file.read(kEnough)).split(u'\n');
    for (const QString& line : lines)
        if (line.contains(QLatin1StringView("[ERROR]")) &&
            !line.trimmed().endsWith(QLatin1StringView("Aborting")))
            return line.trimmed();
    return {};
}

// The message, with the reason after it; a file the server may not write
// is said in German first.
QString failed(const QString& message, const QString& log, qint64 from)
{
    const QString reason = firstError(log, from);
    const QString text = message.arg(QDir::toNativeSeparators(log));
    if (reason.isEmpty())
        return text;
    if (reason.contains(QLatin1StringView("Errcode: 13")) || reason.contains(QLatin1StringView("errno: 13")))
        return text + u'\n' + kZugriffVerweigert.arg(reason);
    return text + u'\n' + reason;
}

}  // namespace

// Paces the waits of one call and tells the caller, once it is slow.
class PrivateServer::Wait {
public:
    explicit Wait(const std::function<bool(ServerWait)>& waiting) : waiting_(waiting) { clock_.start(); }
    qint64 elapsed() const { return clock_.elapsed(); }
    // False when the caller gives the wait up.
    bool pause(ServerWait what)
    {
        std::this_thread::sleep_for(kPause);
        return tell(what);
    }
    bool tell(ServerWait what) const
    {
        if (waiting_ && clock_.elapsed() >= kNoticeAfterMs)
            return waiting_(what) || what != ServerWait::OtherLumora;
        return true;
    }

private:
    const std::function<bool(ServerWait)>& waiting_;
    QElapsedTimer clock_;
};

PrivateServerPlaces DefaultPrivateServerPlaces()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return {data + QStringLiteral("/Lumora/datenbank"), runtime.isEmpty()
                                                            ? QStringLiteral("/tmp/lumora-%1").arg(geteuid())
                                                            : runtime + QStringLiteral("/lumora")};
}

PrivateServer::PrivateServer(PrivateServerPlaces places, PrivateServerPrograms programs)
    : places_(std::move(places)), programs_(std::move(programs))
{
}

PrivateServer::~PrivateServer()
{
    release();
}

void PrivateServer::release()
{
    if (usersLock_ >= 0)
        close(usersLock_);
    usersLock_ = -1;
    tableChecked_ = false;
}

QString PrivateServer::socketPath() const
{
    return runtimeFile(places_, "mariadb.sock");
}

QString PrivateServer::errorLog() const
{
    return places_.folder + QStringLiteral("/server.log");
}

DbLogin PrivateServer::login() const
{
    DbLogin login;
    login.socket = QFile::encodeName(socketPath()).toStdString();
    // The server knows the account by the name mariadb-install-db found.
    passwd entry{};
    passwd* account = nullptr;
    std::array<char, 4096> buffer{};
    getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &account);
    login.user = account ? account->pw_name : "root";
    login.host = "localhost";
    login.database = "lumora";
    return login;
}

QString PrivateServer::ensureRunning(const std::function<bool(ServerWait)>& waiting)
{
    Wait wait(waiting);
    if (QString problem = preparePlaces(); !problem.isEmpty())
        return problem;
    if (usersLock_ < 0)
        if (QString problem = takeLock(usersLock_, runtimeFile(places_, "nutzer.lock"), false, wait);
            !problem.isEmpty())
            return problem;
    // Whoever looks whether the server answers and starts it does so alone.
    int startLock = -1;
    if (QString problem = takeLock(startLock, runtimeFile(places_, "start.lock"), true, wait);
        !problem.isEmpty())
        return problem;
    const auto unlock = qScopeGuard([&] { close(startLock); });
    if (!answers() || !serverAlive()) {
        WriteLog(QStringLiteral("***** Eigene Datenbank starten *****"));
        if (QString problem = start(wait); !problem.isEmpty())
            return problem;
        tableChecked_ = false;
    }
    if (!tableChecked_) {
        if (QString problem = createTable(); !problem.isEmpty())
            return problem;
        tableChecked_ = true;
    }
    return {};
}

QString PrivateServer::preparePlaces()
{
    const QByteArray socket = QFile::encodeName(socketPath());
    constexpr std::size_t kSocketLimit = sizeof(sockaddr_un::sun_path) - 1;
    if (static_cast<std::size_t>(socket.size()) > kSocketLimit)
        return kSocketZuLang.arg(QDir::toNativeSeparators(socketPath())).arg(socket.size()).arg(kSocketLimit);
    QDir().mkpath(QFileInfo(places_.folder).absolutePath());
    if (QString problem = makeOwnFolder(places_.folder, OpenFolder::Close); !problem.isEmpty())
        return problem;
    return makeOwnFolder(places_.runtimeFolder, OpenFolder::Refuse);
}

QString PrivateServer::takeLock(int& descriptor, const QString& file, bool exclusive, Wait& wait)
{
    if (descriptor < 0)
        descriptor = open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return kOrdnerNichtBeschreibbar.arg(QDir::toNativeSeparators(places_.runtimeFolder),
                                            errnoText(errno));
    while (flock(descriptor, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return kOrdnerNichtBeschreibbar.arg(QDir::toNativeSeparators(places_.runtimeFolder),
                                                errnoText(errno));
        const auto giveUp = [&](const QString& why) {
            close(descriptor);
            descriptor = -1;
            return why;
        };
        if (wait.elapsed() > kLockLimitMs)
            return giveUp(kBelegt);
        if (!wait.pause(ServerWait::OtherLumora))
            return giveUp(keyworddb::kAbgebrochen);
    }
    return {};
}

// A server killed a moment ago may still hold its socket while its process
// is already ending; its process tells.
bool PrivateServer::serverAlive() const
{
    QFile pidFile(runtimeFile(places_, "mariadb.pid"));
    if (!ownFile(pidFile.fileName(), S_IFREG) || !pidFile.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pid = pidFile.readAll().trimmed();
    QFile status(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (pid.isEmpty() || !status.open(QIODevice::ReadOnly))
        return false;
    // The state follows the program's name in parentheses.
    const QByteArray line = status.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line[close + 2] != 'Z' && line[close + 2] != 'X';
}

bool PrivateServer::answers() const
{
    const QByteArray path = QFile::encodeName(socketPath());
    sockaddr_un address{};
    // A path too long for a socket has none to answer on; the start says so.
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path || !ownFile(socketPath(), S_IFSOCK))
        return false;
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const bool connected = connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(client);
    return connected;
}

QString PrivateServer::install(Wait& wait)
{
    const QString installer = findProgram(programs_.install);
    if (installer.isEmpty())
        return kProgrammFehlt.arg(programs_.install);
    // Made under another name first: an interrupted first use leaves no
    // half-made data that would later count as the archive.
    const QString fresh = places_.folder + QStringLiteral("/daten.neu");
    QDir(fresh).removeRecursively();
    // mariadb-install-db splits the path of its option file at spaces, and
    // with --user also the data folder's, which it then hands to chown: it
    // runs in the folder of the option file, without --user (as root it
    // needs none, since its server only prepares files and serves no one).
    // The account it lets in is the one the login names.
    const QStringList arguments{
        QStringLiteral("--defaults-file=my.cnf"), QStringLiteral("--datadir=") + fresh,
        QStringLiteral("--auth-root-authentication-method=socket"),
        QStringLiteral("--auth-root-socket-user=") + QString::fromStdString(login().user),
        QStringLiteral("--skip-test-db")};
    const qint64 logStart = logEnd(errorLog());
    QProcess process;
    process.setWorkingDirectory(places_.folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(errorLog(), QIODevice::Append);
    process.start(installer, arguments);
    if (!process.waitForStarted())
        return kProgrammFehlt.arg(installer);
    while (!process.waitForFinished(static_cast<int>(kPause.count()))) {
        if (wait.elapsed() > kInstallLimitMs) {
            process.kill();
            process.waitForFinished();
            return failed(kEinrichtenFehlgeschlagen, errorLog(), logStart);
        }
        wait.tell(ServerWait::SetUp);
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !QDir().rename(fresh, dataFolder(places_)))
        return failed(kEinrichtenFehlgeschlagen, errorLog(), logStart);
    return {};
}

QString PrivateServer::start(Wait& wait)
{
    const QString server = findProgram(programs_.server);
    if (server.isEmpty())
        return kProgrammFehlt.arg(programs_.server);
    QFile config(configFile(places_));
    if (!config.exists()) {
        if (!config.open(QIODevice::WriteOnly) || config.write(kConfig) < 0 || !config.flush())
            return kOrdnerNichtBeschreibbar.arg(QDir::toNativeSeparators(places_.folder),
                                                config.errorString());
        config.close();
    }
    if (!QFileInfo::exists(dataFolder(places_) + QStringLiteral("/mysql")))
        if (QString problem = install(wait); !problem.isEmpty())
            return problem;
    // A server's temporary files in a folder of its own: a starting server
    // clears its temporary folder.
    const QString temporary = places_.folder + QStringLiteral("/tmp");
    if (QString problem = makeOwnFolder(temporary, OpenFolder::Close); !problem.isEmpty())
        return problem;
    QFile::remove(socketPath());
    QFile::remove(runtimeFile(places_, "mariadb.pid"));

    // The settings that make it private are given on the command line too,
    // so that no change of my.cnf opens a port: neither the server's own
    // nor one of a Galera cluster, which listens on every address.
    QStringList arguments{QStringLiteral("--defaults-file=") + configFile(places_),
                          QStringLiteral("--datadir=") + dataFolder(places_),
                          QStringLiteral("--socket=") + socketPath(),
                          QStringLiteral("--pid-file=") + runtimeFile(places_, "mariadb.pid"),
                          QStringLiteral("--log-error=") + errorLog(),
                          QStringLiteral("--tmpdir=") + temporary,
                          QStringLiteral("--skip-networking"),
                          QStringLiteral("--wsrep-on=OFF")};
    addUser(arguments);
    WatchedServer watched{QFile::encodeName(server).toStdString(),
                          {QFile::encodeName(server).toStdString()},
                          QFile::encodeName(runtimeFile(places_, "nutzer.lock")).toStdString()};
    for (const QString& argument : arguments)
        watched.arguments.push_back(QFile::encodeName(argument).toStdString());
    const qint64 logStart = logEnd(errorLog());
    const int ended = StartWatchedServer(watched);
    if (ended < 0)
        return failed(kStartFehlgeschlagen, errorLog(), logStart);
    const auto closeEnded = qScopeGuard([&] { close(ended); });
    for (;;) {
        if (answers() && serverAlive())
            return {};
        pollfd watchdog{ended, POLLIN, 0};
        if (poll(&watchdog, 1, 0) > 0 || wait.elapsed() > kStartLimitMs)
            return failed(kStartFehlgeschlagen, errorLog(), logStart);
        wait.pause(ServerWait::SetUp);
    }
}

QString PrivateServer::createTable()
{
    DbLogin server = login();
    server.database.clear();
    try {
        DbConnection connection;
        connection.open(server);
        connection.execute(statements::kCreateOwnDatabase);
        connection.execute(statements::kUseOwnDatabase);
        connection.execute(statements::CreateTable());
        connection.commit();
    } catch (const DbError& error) {
        return kTabelleFehlt.arg(QString::fromStdString(error.what()));
    }
    return {};
}

}  // namespace lumora
