// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The messages of the keyword database that more than one file shows or
// that tests compare with. The others live in the .cpp that shows them.
namespace lumora::keyworddb {

// Connecting.
inline const QString kKeineDatenbank =
    QStringLiteral("Keine Datenbank definiert. Für dieses Funktion benötigen Sie eine Mysql-Datenbank.");
inline const QString kHostNichtAktiv = QStringLiteral("Host: %1 ist nicht aktiv. Prüfen Sie MQSQL-Dienst.");
inline const QString kKeineVerbindungValid = QStringLiteral(
    "Verbindung zu Datenbank konnte nicht erstellt werden. Prüfen Sie : DBName, DBUserName, "
    "DBPassword in den Voreinstellungen oder der Registry.");
// Shown while a connect or statement waits for the server.
inline const QString kDatenbankAntwortetNicht = QStringLiteral("Datenbank antwortet nicht …");
inline const QString kKeineVerbindung = QStringLiteral(
    "Verbindung zu Datenbank konnte nicht erstellt werden. Prüfen Sie : DBHostname, DBName, "
    "DBUserName, DBPassword in den Voreinstellungen oder der Registry.");

// The update.
inline const QString kDatumformatUnrichtig =
    QStringLiteral("Datumformat unrichtig: Beispiel: 01.03.2020 (TT.MM.YYYY)");
inline const QString kAbgebrochen = QStringLiteral("Vorgang abgebrochen.");

// The search and the filter.
// The keyword field's stand-in for the photos stored without keywords.
inline const QString kLeer = QStringLiteral("<leer>");
inline const QString kKeineTreffer = QStringLiteral("Keine übereinstimmenden Bilder gefunden: ");
inline const QString kWertNichtNumerisch = QStringLiteral("Wert muss numerisch sein.");
inline const QString kVergleichWaehlen = QStringLiteral("Wählen Sie kleiner, gleich oder grösser.");

// The actions on the results.
inline const QString kAusgabeordnerFehlt = QStringLiteral("Ausgabeordner existiert nicht.");
inline const QString kZielNichtLeer =
    QStringLiteral("Das Zielverzeichnis ist nicht leer. Wollen Sie trotzem Exportieren?");
inline const QString kTabelleGeleert = QStringLiteral("Tabelle wurde geleert.");

}  // namespace lumora::keyworddb
