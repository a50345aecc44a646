// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace lumora {

class SettingsStore;

// Which database the keyword search uses: the program's own private server on
// this computer, or a server the user names with the four "DB…" settings.
enum class DatabaseKind { Intern, Server };

// "DBArt": "intern" or "server", exactly as written. A file from before the
// choice existed has no "DBArt"; its user had a server exactly when
// "DBHostname" is not empty, so that is what such a file reads as (also when
// "DBArt" holds another text or cannot be read). A "DBHostname" that cannot
// be read was typed by someone, so it, too, reads as a server, whose own
// reading then reports it.
DatabaseKind readDatabaseKind(const SettingsStore& store);

// The text "DBArt" stores for a kind.
QString databaseKindText(DatabaseKind kind);

}  // namespace lumora
