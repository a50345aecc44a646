// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DbClient.h"

#include <QString>

#include <functional>

namespace lumora {

class HostEcho;
class SettingsStore;
class UserDialogs;

inline const QString kKeineDatenbank =
    QStringLiteral("Keine Datenbank definiert. Für dieses Funktion benötigen Sie eine Mysql-Datenbank.");
inline const QString kHostNichtAktiv = QStringLiteral("Host: %1 ist nicht aktiv. Prüfen Sie MQSQL-Dienst.");
inline const QString kKeineVerbindungValid = QStringLiteral(
    "Verbindung zu Datenbank konnte nicht erstellt werden. Prüfen Sie : DBName, DBUserName, "
    "DBPassword in den Voreinstellungen oder der Registry.");
inline const QString kKeineVerbindung = QStringLiteral(
    "Verbindung zu Datenbank konnte nicht erstellt werden. Prüfen Sie : DBHostname, DBName, "
    "DBUserName, DBPassword in den Voreinstellungen oder der Registry.");

// How long the database host has to answer the echo.
constexpr int kEchoTimeoutMs = 2000;

// The five controls of the keyword window that the settings fill.
struct KeywordWindowSettings {
    QString EditAusgabeOrdner;
    QString EditBilderordner;
    QString EditOrdner;
    bool CheckUnterordner2 = false;
    bool CheckDuplikateVermeiden = false;
};

// The connection of the keyword search and the settings it is made from.
// The keyword window and the filter dialog share one; it is opened and
// closed around each operation.
class KeywordDatabase {
public:
    KeywordDatabase(SettingsStore& store, UserDialogs& dialogs, HostEcho& echo);

    // Reads the five control values and the four connection texts. When the
    // settings key does not exist nothing changes.
    void ReadRegistry();
    const KeywordWindowSettings& windowSettings() const { return window_; }

    // Reads the settings, checks that a database is defined and that its host
    // answers the echo, and connects. Empty on success (the connection is
    // then open), else the message to show.
    QString DBValid();
    // (Re)opens the connection with the texts of the last ReadRegistry. On
    // failure shows the connection message, calls closeWindow and leaves the
    // connection closed; the callers test isOpen().
    void DBConnect();
    void DBClose();
    bool isOpen() const { return connection_.isOpen(); }
    DbConnection& connection() { return connection_; }

    // Hides the keyword window after a failed DBConnect.
    std::function<void()> closeWindow;

private:
    SettingsStore& store_;
    UserDialogs& dialogs_;
    HostEcho& echo_;
    KeywordWindowSettings window_;
    DbLogin login_;
    DbConnection connection_;
};

}  // namespace lumora
