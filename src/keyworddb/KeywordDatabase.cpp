// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeywordDatabase.h"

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
// A port that is no port must not let the login go to the default one.
const QString kAdresseUngueltig = QStringLiteral(
    "DBHostname \"%1\" ist keine gültige Adresse. Schreiben Sie den Rechner, oder Rechner:Port, zum Beispiel "
    "fotoserver:3307 oder [fe80::1]:3307.");
}  // namespace

KeywordSession::KeywordSession(DbConnection* connection, bool closes, QString problem)
    : connection_(connection), closes_(closes), problem_(std::move(problem))
{
}

KeywordSession::KeywordSession(KeywordSession&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)),
      closes_(std::exchange(other.closes_, false)),
      problem_(std::move(other.problem_))
{
}

KeywordSession::~KeywordSession()
{
    if (closes_)
        connection_->close();
}

KeywordDatabase::KeywordDatabase(SettingsStore& store, UserDialogs& dialogs, HostEcho& echo)
    : store_(store), dialogs_(dialogs), echo_(echo)
{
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
    const std::optional<ServerAddress> address = ParseServerAddress(hostText_);
    addressValid_ = address.has_value();
    login_.host = address ? address->host.toStdString() : std::string();
    login_.port = address ? address->port : 0;
    login_.database = store_.read(QStringLiteral("DBName")).toStdString();
    login_.user = store_.read(QStringLiteral("DBUserName")).toStdString();
    login_.password = store_.read(QStringLiteral("DBPassword")).toStdString();
}

KeywordSession KeywordDatabase::check()
{
    WriteLog(QStringLiteral("***** DB Valid *****"));
    ReadRegistry();
    if (hostText_.isEmpty())
        return {nullptr, false, kKeineDatenbank};
    if (!addressValid_)
        return {nullptr, false, kAdresseUngueltig.arg(hostText_)};
    const QString host = QString::fromStdString(login_.host);
    if (!echo_.answers(host, kEchoTimeoutMs))
        return {nullptr, false, kHostNichtAktiv.arg(host)};
    if (connection_.isOpen())
        return {&connection_, false};
    try {
        WriteLog(QStringLiteral("***** DB Connect *****"));
        connection_.open(login_);
    } catch (const DbError&) {
        return {nullptr, false, kKeineVerbindungValid};
    }
    return {&connection_, true};
}

KeywordSession KeywordDatabase::session()
{
    if (connection_.isOpen())
        return {&connection_, false};
    if (!addressValid_) {
        dialogs_.showMsg(kAdresseUngueltig.arg(hostText_));
        if (closeWindow)
            closeWindow();
        return {nullptr, false};
    }
    try {
        WriteLog(QStringLiteral("***** DB Connect *****"));
        connection_.open(login_);
    } catch (const DbError&) {
        dialogs_.showMsg(kKeineVerbindung);
        if (closeWindow)
            closeWindow();
        return {nullptr, false};
    }
    return {&connection_, true};
}

}  // namespace lumora
