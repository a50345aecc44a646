// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The synchronisation's texts that more than one file shows, or that the
// tests look for. A text only one file shows lives in that file.
namespace lumora::sync {

// The new date of a photo whose capture date cannot be read.
inline const QString kUnbekannt = QStringLiteral(" unbekannt");

inline const QString kQuelle1WirdGelesen = QStringLiteral("Quelle 1 wird gelesen");
inline const QString kQuelle2WirdGelesen = QStringLiteral("Quelle 2 wird gelesen");
inline const QString kFotoNichtLesbar = QStringLiteral("Das Foto \"%1\" kann nicht gelesen werden: %2");

inline const QString kBilderWerdenKopiert = QStringLiteral("Bilder werden kopiert / syncronisiert");
inline const QString kZielverzeichnisExistiert = QStringLiteral("Das Zielverzeichnis existiert bereits: ");
inline const QString kSyncAbgebrochen =
    QStringLiteral("Vorgang abgebrochen. Bitte bereinigen Sie die neu erstellten Verzeichnisse!");
inline const QString kNichtNeuErstellt = QStringLiteral(
    "File konnte nicht nez erstellt werden: %1. Bitte bereinigen Sie das erstellte Verzeichnis.");
inline const QString kSyncNichtKopiert =
    QStringLiteral("File konnte nicht kopiert werden: %1. Bitte bereinigen Sie das erstellte Verzeichnis.");
inline const QString kBilderKopiert = QStringLiteral(" Bilder wurden kopiert / synchronisiert");

}  // namespace lumora::sync
