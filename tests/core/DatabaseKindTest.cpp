// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseKind.h"
#include "SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

class TheDatabaseKind : public ::testing::Test {
protected:
    // A file as a user with a text editor, or an older Lumora, wrote it. Each
    // gets a name of its own: two files of one size written within the same
    // moment would look unchanged to the settings cache.
    SettingsStore storeWith(const QByteArray& text)
    {
        const QString path = dir.filePath(QStringLiteral("Lumora%1.ini").arg(++files_));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\n" + text);
        return SettingsStore(path);
    }

    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("Lumora.ini"))};

private:
    int files_ = 0;
};

TEST_F(TheDatabaseKind, isInternWithoutASettingsFile)
{
    EXPECT_EQ(readDatabaseKind(store), DatabaseKind::Intern);
}

TEST_F(TheDatabaseKind, followsTheChoiceAndWithoutOneTheHostOfAnOlderFile)
{
    const struct {
        QByteArray ini;
        DatabaseKind kind;
    } cases[] = {
        {"", DatabaseKind::Intern},
        {"DBArt=intern\n", DatabaseKind::Intern},
        {"DBArt=server\n", DatabaseKind::Server},
        // The choice wins over the server fields it keeps for later.
        {"DBArt=intern\nDBHostname=fotoserver\n", DatabaseKind::Intern},
        {"DBArt=server\nDBHostname=\n", DatabaseKind::Server},
        {"dbart=server\n", DatabaseKind::Server},
        // A file from before the choice: a host means the user has a server.
        {"DBHostname=fotoserver:3307\nDBName=fotos\n", DatabaseKind::Server},
        {"DBHostname=\nDBName=fotos\n", DatabaseKind::Intern},
        {"dbhostname=localhost\n", DatabaseKind::Server},
        // Any other text counts as no choice; the texts are compared exactly.
        {"DBArt=Server\n", DatabaseKind::Intern},
        {"DBArt=INTERN\nDBHostname=fotoserver\n", DatabaseKind::Server},
        {"DBArt=\nDBHostname=fotoserver\n", DatabaseKind::Server},
        // Unreadable (a list): as if missing. An unreadable host was typed by
        // someone, and the server's own reading reports it.
        {"DBArt=intern,server\nDBHostname=fotoserver\n", DatabaseKind::Server},
        {"DBArt=intern,server\n", DatabaseKind::Intern},
        {"DBHostname=foto,server\n", DatabaseKind::Server},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readDatabaseKind(storeWith(c.ini)), c.kind) << c.ini.constData();
    }
}

TEST_F(TheDatabaseKind, isStoredAsTheTextItIsReadFrom)
{
    EXPECT_EQ(databaseKindText(DatabaseKind::Intern), QStringLiteral("intern"));
    EXPECT_EQ(databaseKindText(DatabaseKind::Server), QStringLiteral("server"));
    // Each kind reads back as itself whatever the host says.
    for (const char* host : {"", "fotoserver"}) {
        for (const DatabaseKind kind : {DatabaseKind::Intern, DatabaseKind::Server}) {
            store.write({{QStringLiteral("DBHostname"), QString::fromUtf8(host)},
                         {QStringLiteral("DBArt"), databaseKindText(kind)}});
            EXPECT_EQ(readDatabaseKind(store), kind) << host;
        }
    }
}

}  // namespace
