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
const QString kEigeneDatenbankAntwortetNicht = QStringLiteral("Die eigene Datenbank antwortet nicht: %1");
const QString kDatenbankStartet = QStringLiteral("Datenbank wird gestartet …");
}  // namespace

KeywordSession::KeywordSession(DbConnection* connection, bool closes, QString problem)
    : connection_(connection), closes_(closes), problem_(std::move(problem))
{
}

KeywordSession::KeywordSession(KeywordSession&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)),
      closes_(std::exchange(other.closes_, false)),
      problem_(std::move(other.problem_)),
      postponed_(other.postponed_)
{
}

KeywordSession KeywordSession::postponedSession()
{
    KeywordSession session(nullptr, false);
    session.postponed_ = true;
    return session;
}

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
    login_ = server_.login();
}

void KeywordDatabase::ReadRegistry()
{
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
        if (!echo_.answers(host, kEchoTimeoutMs))
            return {nullptr, false, kHostNichtAktiv.arg(host)};
    }
    if (connection_.isOpen())
        return {&connection_, false};
    try {
        return connect();
    } catch (const DbError& error) {
        return {nullptr, false,
                privateServer_ ? kEigeneDatenbankAntwortetNicht.arg(QString::fromUtf8(error.what()))
                               : kKeineVerbindungValid};
    }
}

KeywordSession KeywordDatabase::session()
{
    if (connection_.isOpen())
        return {&connection_, false};
    QString problem;
    if (privateServer_)
        problem = startPrivateServer();
    else if (!addressValid_)
        problem = InvalidServerAddressMessage(hostText_);
    if (problem.isEmpty()) {
        try {
            return connect();
        } catch (const DbError& error) {
            problem = privateServer_ ? kEigeneDatenbankAntwortetNicht.arg(QString::fromUtf8(error.what()))
                                     : kKeineVerbindung;
        }
    }
    dialogs_.showMsg(problem);
    if (closeWindow)
        closeWindow();
    return {nullptr, false};
}

KeywordSession KeywordDatabase::connect()
{
    WriteLog(QStringLiteral("***** DB Connect *****"));
    try {
        connection_.open(login_);
    } catch (const DbError& error) {
        // The private server may have ended between the look at it and the
        // login: it is started again once.
        if (!privateServer_ || !error.connectionLost())
            throw;
        if (QString problem = startPrivateServer(); !problem.isEmpty())
            throw DbError(error.code(), problem.toStdString());
        connection_.open(login_);
    }
    return {&connection_, true};
}

QString KeywordDatabase::startPrivateServer()
{
    bool noticeShown = false;
    const QString problem = server_.ensureRunning([&] {
        if (!noticeShown) {
            dialogs_.progressShow(kDatenbankStartet, QString(), 0);
            dialogs_.progressCancellable(false);
            noticeShown = true;
        }
        dialogs_.progressStep(0, kDatenbankStartet);
    });
    if (noticeShown)
        dialogs_.progressHide();
    return problem;
}

}  // namespace lumora
