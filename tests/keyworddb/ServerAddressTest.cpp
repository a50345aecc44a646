// SPDX-License-Identifier: GPL-3.0-or-later
// "DBHostname" with a port: parsed strictly, and the port is the one the
// login goes to, on the private server.
#include "AppState.h"
#include "FakeDesktopShell.h"
#include "KeywordDatabase.h"
#include "ScriptedDialogs.h"
#include "ServerAddress.h"
#include "SettingsStore.h"
#include "TempHome.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace lumora;

namespace {

TEST(AServerAddress, takesAHostAloneOrWithItsPortAndRefusesAPortThatIsNone)
{
    struct Case {
        const char* text;
        std::optional<std::pair<const char*, unsigned>> expected;
    };
    const Case cases[] = {
        {"fotoserver", std::pair{"fotoserver", 0U}},
        {" fotoserver:3307 ", std::pair{"fotoserver", 3307U}},
        {"192.168.1.5:65535", std::pair{"192.168.1.5", 65535U}},
        {"fe80::1", std::pair{"fe80::1", 0U}},
        {"[fe80::1]", std::pair{"fe80::1", 0U}},
        {"[fe80::1]:3307", std::pair{"fe80::1", 3307U}},
        {"", std::pair{"", 0U}},
        {"fotoserver:", std::nullopt},
        {"fotoserver:0", std::nullopt},
        {"fotoserver:65536", std::nullopt},
        {"fotoserver:33o7", std::nullopt},
        {"fotoserver:-1", std::nullopt},
        {"[fe80::1", std::nullopt},
        {"[fe80::1]3307", std::nullopt},
        {"[fe80::1]:x", std::nullopt},
        {":33061", std::nullopt},
        {" :3307", std::nullopt},
        {"[]:3307", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ServerAddress> address = ParseServerAddress(QString::fromUtf8(c.text));
        ASSERT_EQ(address.has_value(), c.expected.has_value()) << c.text;
        if (address) {
            EXPECT_EQ(address->host, QString::fromUtf8(c.expected->first)) << c.text;
            EXPECT_EQ(address->port, c.expected->second) << c.text;
        }
    }
}

class AServerOnItsOwnPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto server = TestServerLogin();
        const char* port = std::getenv("MYSQL_TCP_PORT");
        if (!server || port == nullptr)
            GTEST_SKIP() << kNoTestServer;
        database.emplace(*server);
        database->writeSettings(app.store);
        port_ = QString::fromLatin1(port);
    }

    // Whether the keyword database connects with "DBHostname" set to host.
    KeywordSession checkWith(const QString& host)
    {
        app.store.write(QStringLiteral("DBHostname"), host);
        return keywords.check();
    }

    TempHome home;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    AnsweringEcho echo;
    KeywordDatabase keywords{app.store, app.dialogs, echo};
    std::optional<TestDatabase> database;
    QString port_;
};

TEST_F(AServerOnItsOwnPort, isReachedThroughThePortInTheHostNameAndOnlyThere)
{
    EXPECT_TRUE(checkWith(QStringLiteral("127.0.0.1:") + port_).isOpen());
    // "localhost" with a port goes over TCP too, not to the local socket.
    EXPECT_TRUE(checkWith(QStringLiteral("localhost:") + port_).isOpen());

    // Nothing listens on port 1: the login must not go to the default port.
    const KeywordSession elsewhere = checkWith(QStringLiteral("127.0.0.1:1"));
    EXPECT_FALSE(elsewhere.isOpen());
    EXPECT_TRUE(elsewhere.problem().startsWith(u"Verbindung zu Datenbank konnte nicht erstellt werden"))
        << elsewhere.problem().toStdString();

    // A port without a host names no server either: not a host that is down.
    const KeywordSession portOnly = checkWith(QStringLiteral(":") + port_);
    EXPECT_FALSE(portOnly.isOpen());
    EXPECT_EQ(portOnly.problem(), InvalidServerAddressMessage(QStringLiteral(":") + port_));

    const KeywordSession wrong = checkWith(QStringLiteral("127.0.0.1:99999"));
    EXPECT_FALSE(wrong.isOpen());
    EXPECT_EQ(wrong.problem(),
              QStringLiteral("DBHostname \"127.0.0.1:99999\" ist keine gültige Adresse. Schreiben "
                             "Sie den Rechner, oder Rechner:Port, zum Beispiel fotoserver:3307 "
                             "oder [fe80::1]:3307."));
    // The next session names the fault as well, and connects nowhere.
    EXPECT_FALSE(keywords.session().isOpen());
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown.last(), wrong.problem());
}

}  // namespace
