// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseKind.h"

#include "SettingsStore.h"

namespace lumora {

namespace {

const QString kIntern = QStringLiteral("intern");
const QString kServer = QStringLiteral("server");

}  // namespace

DatabaseKind readDatabaseKind(const SettingsStore& store)
{
    // Only the exact lowercase texts count: "Intern" or a blank-padded value falls through to the
    // hostname rule below.
    try {
        const QString text = store.read(QStringLiteral("DBArt"));
        if (text == kIntern)
            return DatabaseKind::Intern;
        if (text == kServer)
            return DatabaseKind::Server;
    } catch (const RegistryDataTypeError&) {
        // Read as if the choice were missing.
    }
    // Reached when "DBArt" is missing, unreadable or holds another text.
    try {
        return store.read(QStringLiteral("DBHostname")).isEmpty() ? DatabaseKind::Intern
                                                                  : DatabaseKind::Server;
    } catch (const RegistryDataTypeError&) {
        return DatabaseKind::Server;
    }
}

QString databaseKindText(DatabaseKind kind)
{
    // Any kind but Server is written as "intern", which readDatabaseKind reads back as the same
    // kind.
    return kind == DatabaseKind::Server ? kServer : kIntern;
}

}  // namespace lumora
