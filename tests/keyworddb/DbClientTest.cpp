// SPDX-License-Identifier: GPL-3.0-or-later
// The client layer against the private server: the reasons a user reads.
#include "DbClient.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>

using namespace lumora;

namespace {

// Fixture for the client tests: SetUp fills server with the test server's login or skips the test,
// so every test body can dereference server without checking it.
class TheDbClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty optional means no test server is configured; GTEST_SKIP ends the test as
        // skipped rather than failed.
        server = TestServerLogin();
        if (!server)
            GTEST_SKIP() << kNoTestServer;
    }

    // The working login. Tests copy it before spoiling a field, so the original stays usable for
    // the checks that follow.
    std::optional<DbLogin> server;
};

// The failure of a function as the user reads it.
std::string failure(const std::function<void()>& action)
{
    // Only DbError is caught and turned into its text; any other exception still propagates and
    // fails the test.
    try {
        action();
    } catch (const DbError& error) {
        return error.what();
    }
    // A readable text instead of an empty string, so a starts_with or equality check against a
    // real reason fails visibly.
    return "no failure";
}

TEST_F(TheDbClient, givesTheReasonsOfFailedLoginsInGermanWithTheServersWordsBehind)
{
    struct Case {
        std::function<void(DbLogin&)> change;
        std::string reason;
    };
    // Each case spoils one field of a copy of the login. The reason is the German prefix the user
    // reads, which is followed by the server's own words in parentheses.
    const Case cases[] = {
        {[](DbLogin& login) { login.password += "-falsch"; },
         "Benutzername oder Passwort sind falsch (Access denied"},
        {[](DbLogin& login) { login.database += "_gibt_es_nicht"; },
         "die Datenbank gibt es nicht (Unknown database"},
        // "localhost" is the local socket, which the private server has not.
        {[](DbLogin& login) { login.host = "localhost"; },
         "der Datenbankserver ist nicht erreichbar (Can't connect"},
    };
    for (const auto& [change, reason] : cases) {
        // A fresh copy per case, so the changes of earlier cases don't pile up.
        DbLogin login = *server;
        change(login);
        DbConnection connection;
        const std::string text = failure([&] { connection.open(login); });
        EXPECT_TRUE(text.starts_with(reason)) << text;
        // The spoiled password in the first case begins with the real password, so this search
        // also catches an echo of the spoiled one.
        EXPECT_EQ(text.find(server->password), std::string::npos);
    }
}

TEST_F(TheDbClient, saysThatTheConnectionBrokeWhenTheServerEndsIt)
{
    DbConnection connection;
    connection.open(*server);
    // The first connection's id from the server, read as text from row 0, column 0; at() throws if
    // no row comes back.
    const auto id = QueryRows(connection, "select connection_id()").at(0).at(0);
    DbConnection admin;
    admin.open(*server);
    // A second connection ends the first on the server side. The first only learns of it on its
    // next statement.
    admin.execute("kill connection " + id);

    // Starts as an error with no lost connection. If no DbError is thrown, connectionLost stays
    // false and the expectation below fails.
    DbError error(0, "");
    try {
        DbStatement statement(connection, "select 1");
        statement.execute();
    } catch (const DbError& caught) {
        error = caught;
    }
    EXPECT_TRUE(error.connectionLost());
    EXPECT_TRUE(
        std::string_view(error.what()).starts_with("die Verbindung zum Datenbankserver ist abgebrochen ("))
        << error.what();
}

TEST_F(TheDbClient, namesAColumnThatATableOfAnOlderLayoutLacks)
{
    TestDatabase database(*server);
    // Dropping Lens gives the table an older layout. The inserted row has one value per remaining
    // column.
    database.execute("alter table fotos drop column Lens");
    database.execute(
        "insert into fotos values ('x','x','','','','','','',0,'','','',0,0,'',0,0,'',0,'','','','0')");
    DbConnection connection;
    connection.open(database.login());
    DbStatement query(connection, "select * from fotos");
    query.open();
    ASSERT_TRUE(query.next());
    // Lookup by name still finds the columns that remain after the drop.
    EXPECT_EQ(query.text(query.column("quellpfadfilename")), "x");
    // Asking for the dropped column throws a DbError whose text names the column.
    EXPECT_EQ(failure([&] { query.column("Lens"); }), "der Tabelle fehlt die Spalte \"Lens\"");
}

TEST_F(TheDbClient, namesTheFileThatMakesATableTheServerLacks)
{
    TestDatabase database(*server);
    // Without the table, opening a query must name the file that creates it, and then the server's
    // words in parentheses.
    database.execute("drop table fotos");
    DbConnection connection;
    connection.open(database.login());
    EXPECT_TRUE(
        failure([&] { DbStatement(connection, "select * from fotos").open(); })
            .starts_with(
                "die Tabelle gibt es nicht, legen Sie die Tabelle fotos mit der Datei sql/fotos.sql an ("));
}

}  // namespace
