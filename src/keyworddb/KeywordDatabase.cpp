// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeywordDatabase.h"

#include "HostEcho.h"
#include "Logs.h"
#include "SettingsStore.h"
#include "UserDialogs.h"

namespace lumora {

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
    login_.host = store_.read(QStringLiteral("DBHostname")).toStdString();
    login_.database = store_.read(QStringLiteral("DBName")).toStdString();
    login_.user = store_.read(QStringLiteral("DBUserName")).toStdString();
    login_.password = store_.read(QStringLiteral("DBPassword")).toStdString();
}

QString KeywordDatabase::DBValid()
{
    WriteLog(QStringLiteral("***** DB Valid *****"));
    ReadRegistry();
    if (login_.host.empty())
        return kKeineDatenbank;
    const QString host = QString::fromStdString(login_.host);
    if (!echo_.answers(host, kEchoTimeoutMs))
        return kHostNichtAktiv.arg(host);
    try {
        connection_.open(login_);
    } catch (const DbError&) {
        return kKeineVerbindungValid;
    }
    return {};
}

void KeywordDatabase::DBConnect()
{
    try {
        connection_.open(login_);
    } catch (const DbError&) {
        dialogs_.showMsg(kKeineVerbindung);
        if (closeWindow)
            closeWindow();
    }
}

void KeywordDatabase::DBClose()
{
    connection_.close();
}

}  // namespace lumora
