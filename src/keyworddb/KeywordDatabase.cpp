// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeywordDatabase.h"

#include "DatabaseKind.h"
#include "HostEcho.h"
#include "KeywordMessages.h"
#include "Logs.h"
#include "ServerAddress.h"
#include "SettingsStore.h"
#include "UserDialogs.h"

#include <optional>
#include <utility>

namespace lumora {

using namespace keyworddb;

namespace {
// Manages the program's single connection to the keyword database, either on the private server it
// starts itself or on a server named in the settings. check reads the settings, makes sure the
// server can be reached and opens the connection; session and renew reuse or reopen that same
// connection for later operations. A KeywordSession carries a pointer to the connection and closes
// it when destroyed only if that session opened it. The class also observes its own connection's
// waits through stillWaiting and waitOver, which show a progress notice, and startPrivateServer
// shows a similar notice while the server starts.
const QString kEigeneDatenbankAntwortetNicht = QStringLiteral("Die eigene Datenbank antwortet nicht: %1");
const QString kDatenbankStartet = QStringLiteral("Datenbank wird gestartet …");
const QString kBeschaeftigt = QStringLiteral(
    "Die Datenbank ist noch mit einem anderen Vorgang beschäftigt. Versuchen Sie es danach erneut.");
// The own table only lists what the picture folders hold; a server's table
// belongs to its administrator, who may have more in it than Lumora wrote.
const QString kEigeneTabelleNeuAufbauen = QStringLiteral(
    "Die Tabelle der eigenen Datenbank ist nur ein Verzeichnis der Fotos: „DB-Leeren“ legt sie neu an, "
    "danach baut das DB-Update sie wieder auf.");
const QString kServerTabelleReparieren =
    QStringLiteral("Bitten Sie den Verwalter des Datenbankservers, die Tabelle fotos zu reparieren.");
}  // namespace

// closes is true only when the session opened the connection itself, so a session that found it
// already open leaves it open for others.
KeywordSession::KeywordSession(DbConnection* connection, bool closes, QString problem)
    : connection_(connection), closes_(closes), problem_(std::move(problem))
{
}

// The moved-from session loses both the pointer and the closes flag, so only one destructor can
// close the connection.
KeywordSession::KeywordSession(KeywordSession&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)),
      closes_(std::exchange(other.closes_, false)),
      problem_(std::move(other.problem_)),
      postponed_(other.postponed_)
{
}

// A postponed session has no connection and no problem text; check returns it when the private
// server is meant to start only at first use.
KeywordSession KeywordSession::postponedSession()
{
    KeywordSession session(nullptr, false);
    session.postponed_ = true;
    return session;
}

// Every constructor call that passes closes as true also passes &connection_, so the pointer is
// never null here.
KeywordSession::~KeywordSession()
{
    if (closes_)
        connection_->close();
}

KeywordDatabase::KeywordDatabase(SettingsStore& store, UserDialogs& dialogs, HostEcho& echo,
                                 PrivateServerPlaces privatePlaces, PrivateServerPrograms privatePrograms)
    : store_(store),
      dialogs_(dialogs),
      echo_(echo),
      server_(std::move(privatePlaces), std::move(privatePrograms))
{
    // login_ already holds the private server's login before ReadRegistry has read any settings.
    login_ = server_.login();
    connection_.setWaitObserver(this);
}

bool KeywordDatabase::stillWaiting()
{
    // An installed waitNotice_ replaces the progress dialog completely and decides alone whether
    // to keep waiting.
    if (waitNotice_)
        return waitNotice_();
    // The first call of a wait clears the cancel flag and shows the notice; later calls only step
    // it.
    if (!waitShown_) {
        if (progressCancelled != nullptr)
            *progressCancelled = false;
        dialogs_.progressShow(kDatenbankAntwortetNicht, QString(), 0);
        dialogs_.progressCancellable(progressCancelled != nullptr);
        waitShown_ = true;
    }
    dialogs_.progressStep(0, kDatenbankAntwortetNicht);
    // Without a cancel flag the wait never gives up from here.
    return progressCancelled == nullptr || !*progressCancelled;
}

void KeywordDatabase::waitOver()
{
    if (waitShown_)
        dialogs_.progressHide();
    // The flag is reset even when nothing was shown, so the next wait starts with a fresh notice.
    waitShown_ = false;
}

void KeywordDatabase::ReadRegistry()
{
    // When the settings key is missing, every earlier value, including login_, stays as it was.
    if (!store_.keyExists())
        return;
    const auto flag = [&](const char* name) { return store_.read(QString::fromLatin1(name)) == u"1"; };
    window_.EditAusgabeOrdner = store_.read(QStringLiteral("Ausgabeordner"));
    window_.EditBilderordner = store_.read(QStringLiteral("Bilderordner"));
    window_.EditOrdner = store_.read(QStringLiteral("Ordner"));
    window_.CheckUnterordner2 = flag("Unterordner2");
    window_.CheckDuplikateVermeiden = flag("DuplikateVermeiden");
    hostText_ = store_.read(QStringLiteral("DBHostname"));
    privateServer_ = readDatabaseKind(store_) == DatabaseKind::Intern;
    if (privateServer_) {
        addressValid_ = true;
        login_ = server_.login();
        return;
    }
    // A server is named now: the own one may stop once no other Lumora of
    // the user needs it.
    server_.release();
    // An unparsable address leaves host empty and port 0; check and reopen report it through
    // addressValid_ before any connect.
    const std::optional<ServerAddress> address = ParseServerAddress(hostText_);
    addressValid_ = address.has_value();
    login_.host = address ? address->host.toStdString() : std::string();
    login_.port = address ? address->port : 0;
    login_.database = store_.read(QStringLiteral("DBName")).toStdString();
    login_.user = store_.read(QStringLiteral("DBUserName")).toStdString();
    login_.password = store_.read(QStringLiteral("DBPassword")).toStdString();
}

KeywordSession KeywordDatabase::check(ServerStart start)
{
    WriteLog(QStringLiteral("***** DB Valid *****"));
    // A busy connection is reported before the settings are read again, so the operation that is
    // waiting keeps its login.
    if (connection_.busy())
        return {nullptr, false, kBeschaeftigt};
    ReadRegistry();
    if (privateServer_ && start == ServerStart::AtFirstUse)
        return KeywordSession::postponedSession();
    if (privateServer_) {
        if (QString problem = startPrivateServer(); !problem.isEmpty())
            return {nullptr, false, problem};
    } else {
        if (hostText_.isEmpty())
            return {nullptr, false, kKeineDatenbank};
        if (!addressValid_)
            return {nullptr, false, InvalidServerAddressMessage(hostText_)};
        const QString host = QString::fromStdString(login_.host);
        // Before connecting, the named host must answer an echo within kEchoTimeoutMs.
        if (!echo_.answers(host, kEchoTimeoutMs))
            return {nullptr, false, kHostNichtAktiv.arg(host)};
    }
    // An already open connection gives a session that does not close it.
    if (connection_.isOpen())
        return {&connection_, false};
    try {
        openConnection();
        return {&connection_, true};
    } catch (const DbError& error) {
        return {nullptr, false,
                error.givenUp()  ? kAbgebrochen
                : privateServer_ ? kEigeneDatenbankAntwortetNicht.arg(QString::fromUtf8(error.what()))
                                 : kKeineVerbindungValid};
    }
}

// Unlike check, this neither reads the settings nor sends an echo, and it shows its messages
// itself.
KeywordSession KeywordDatabase::session()
{
    // Asked for while another operation waits for the server.
    if (connection_.busy()) {
        dialogs_.showMsg(kBeschaeftigt);
        return {nullptr, false};
    }
    if (connection_.isOpen())
        return {&connection_, false};
    if (!reopen())
        return {nullptr, false};
    return {&connection_, true};
}

bool KeywordDatabase::renew(KeywordSession& session)
{
    if (!session.isOpen())
        return false;
    try {
        // A DbError from answers means the user gave up on a server that did not answer; a plain
        // false means the connection is gone and is opened again.
        if (connection_.answers())
            return true;
    } catch (const DbError&) {
        // The user gave up on a server that did not answer: not again.
        dialogs_.showMsg(kAbgebrochen);
        return false;
    }
    connection_.close();
    return reopen();
}

// Uses the login from the last ReadRegistry; on failure it shows the message and closes the window
// when closeWindow is set.
bool KeywordDatabase::reopen()
{
    QString problem;
    if (privateServer_)
        problem = startPrivateServer();
    else if (!addressValid_)
        problem = InvalidServerAddressMessage(hostText_);
    if (problem.isEmpty()) {
        try {
            openConnection();
            return true;
        } catch (const DbError& error) {
            problem = error.givenUp()  ? kAbgebrochen
                      : privateServer_ ? kEigeneDatenbankAntwortetNicht.arg(QString::fromUtf8(error.what()))
                                       : kKeineVerbindung;
        }
    }
    dialogs_.showMsg(problem);
    if (closeWindow)
        closeWindow();
    return false;
}

QString KeywordDatabase::explain(const DbError& error) const
{
    QString text = QString::fromUtf8(error.what());
    // A damaged table gets a hint on a new line: rebuild it for the private server, ask the
    // administrator for a named one.
    if (error.tableDamaged())
        text += u'\n' + (privateServer_ ? kEigeneTabelleNeuAufbauen : kServerTabelleReparieren);
    return text;
}

void KeywordDatabase::openConnection()
{
    WriteLog(QStringLiteral("***** DB Connect *****"));
    try {
        connection_.open(login_);
    } catch (const DbError& error) {
        // The private server may have ended between the look at it and the
        // login: it is started again once.
        if (!privateServer_ || !error.connectionLost() || error.givenUp())
            throw;
        if (QString problem = startPrivateServer(); !problem.isEmpty())
            throw DbError(error.code(), problem.toStdString());
        connection_.open(login_);
    }
}

QString KeywordDatabase::startPrivateServer()
{
    bool noticeShown = false;
    // The callback runs for each wait step; it returns true to keep waiting, and false only once
    // the user cancels a wait for another Lumora.
    const QString problem = server_.ensureRunning([&](ServerWait what) {
        if (!noticeShown) {
            if (progressCancelled != nullptr)
                *progressCancelled = false;
            dialogs_.progressShow(kDatenbankStartet, QString(), 0);
            noticeShown = true;
        }
        // "Abbruch" works only while it can end the wait.
        const bool mayGiveUp = what == ServerWait::OtherLumora && progressCancelled != nullptr;
        dialogs_.progressCancellable(mayGiveUp);
        dialogs_.progressStep(0, kDatenbankStartet);
        return !mayGiveUp || !*progressCancelled;
    });
    if (noticeShown)
        dialogs_.progressHide();
    // An empty text means the server runs, as check and reopen read it.
    return problem;
}

}  // namespace lumora
