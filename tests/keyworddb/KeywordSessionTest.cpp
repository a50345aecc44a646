// SPDX-License-Identifier: GPL-3.0-or-later
// The keyword database's sessions against the private server: each one is
// closed however its scope is left, and a loop of removals works in one.
#include "AppState.h"
#include "DatabaseUpdate.h"
#include "FakeDesktopShell.h"
#include "KeywordActions.h"
#include "KeywordDatabase.h"
#include "KeywordMessages.h"
#include "LoopbackProxy.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "TempHome.h"
#include "TestDatabase.h"

#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lumora;

namespace {

// The trace lines of the program, to count the connections it opened.
QStringList traced;
void keepTrace(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (qstrcmp(context.category, "lumora.trace") == 0)
        traced << text;
}

class AKeywordSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto server = TestServerLogin();
        if (!server)
            GTEST_SKIP() << kNoTestServer;
        database.emplace(*server);
        database->writeSettings(app.store);
        keywords.ReadRegistry();
        traced.clear();
        previous = qInstallMessageHandler(keepTrace);
        QLoggingCategory::setFilterRules(QStringLiteral("lumora.trace.debug=true"));
    }
    void TearDown() override
    {
        if (previous == nullptr)
            return;
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }

    qsizetype connectionsOpened() const { return traced.count(QStringLiteral("***** DB Connect *****")); }

    TempHome home;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    AnsweringEcho echo;
    KeywordDatabase keywords{app.store, app.dialogs, echo};
    std::optional<TestDatabase> database;
    QtMessageHandler previous = nullptr;
};

TEST_F(AKeywordSession, isClosedOnEveryWayOutAndAnInnerOneLeavesTheClosingToTheOuter)
{
    const auto earlyReturn = [&](bool leaveEarly) {
        KeywordSession session = keywords.session();
        EXPECT_TRUE(session.isOpen());
        if (leaveEarly)
            return 1;
        return 2;
    };
    EXPECT_EQ(earlyReturn(true), 1);
    EXPECT_FALSE(keywords.isOpen());
    EXPECT_EQ(earlyReturn(false), 2);
    EXPECT_FALSE(keywords.isOpen());

    // A statement the server refuses, and an error of the program's own.
    EXPECT_THROW(
        {
            KeywordSession session = keywords.session();
            DbStatement refused(session.connection(), "select nothing from nowhere");
        },
        DbError);
    EXPECT_FALSE(keywords.isOpen());
    EXPECT_THROW(
        {
            KeywordSession session = keywords.session();
            throw std::runtime_error("mitten drin");
        },
        std::runtime_error);
    EXPECT_FALSE(keywords.isOpen());

    {
        KeywordSession outer = keywords.session();
        {
            KeywordSession inner = keywords.session();
            EXPECT_TRUE(inner.isOpen());
        }
        EXPECT_TRUE(keywords.isOpen());
        // Moved on, it is closed once, by the one that holds it last.
        KeywordSession moved = std::move(outer);
        EXPECT_TRUE(moved.isOpen());
        EXPECT_TRUE(keywords.isOpen());
    }
    EXPECT_FALSE(keywords.isOpen());
    EXPECT_EQ(connectionsOpened(), 5);

    // A checked session that cannot connect says why and leaves nothing open.
    app.store.write(QStringLiteral("DBPassword"), QStringLiteral("falsch"));
    const KeywordSession refused = keywords.check();
    EXPECT_FALSE(refused.isOpen());
    EXPECT_EQ(refused.problem(), keyworddb::kKeineVerbindungValid);
    EXPECT_FALSE(keywords.isOpen());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(AKeywordSession, servesAWholeLoopOfRemovals)
{
    QTemporaryDir pictures;
    UpdateInput update;
    update.Bilderordner = pictures.path();
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"}) {
        const QString path = pictures.filePath(name);
        WritePhoto(path, {"-IPTC:Keywords=weg"});
        TBildrecord& record = app.suchliste.append();
        record.Path = path;
        record.Mark = PhotoMark::Missing;
    }
    DBRecordErstellen(app, keywords, update);
    ASSERT_EQ(database->rows("select * from fotos").size(), 3u);

    traced.clear();
    const auto removal = removeOrphanRows(app, keywords);
    ASSERT_TRUE(removal);
    EXPECT_EQ(removal->done, 3);
    EXPECT_TRUE(database->rows("select * from fotos").empty());
    EXPECT_EQ(connectionsOpened(), 1);
    EXPECT_FALSE(keywords.isOpen());
}

}  // namespace

namespace {

// A server whose machine hangs takes the connection and never answers: the
// wait is shown after half a second, and "Abbruch" ends it.
TEST(AServerThatDoesNotAnswer, isShownAsSuchAndItsWaitEndsWithAbbruch)
{
    TempHome home;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    AnsweringEcho echo;
    KeywordDatabase keywords{app.store, app.dialogs, echo};
    keywords.progressCancelled = &app.ProgressCancelled;
    LoopbackProxy hung(LoopbackProxy::Fault::Silent);
    app.store.write({{QStringLiteral("DBArt"), QStringLiteral("server")},
                     {QStringLiteral("DBHostname"), QStringLiteral("127.0.0.1:%1").arg(hung.port())},
                     {QStringLiteral("DBName"), QStringLiteral("lumora")},
                     {QStringLiteral("DBUserName"), QStringLiteral("lumora")},
                     {QStringLiteral("DBPassword"), QStringLiteral("geheim")}});
    bool offered = false;
    dialogs.onProgressStep = [&](int) {
        if (dialogs.progressLabels.last() == keyworddb::kDatenbankAntwortetNicht) {
            offered = dialogs.progressVisible && dialogs.cancelOffered;
            app.ProgressCancelled = true;
        }
    };

    const KeywordSession session = keywords.check();
    EXPECT_FALSE(session.isOpen());
    EXPECT_EQ(session.problem(), keyworddb::kAbgebrochen);
    EXPECT_TRUE(offered);
    EXPECT_FALSE(dialogs.progressVisible);
}

// Another Lumora's watchdog stops the own server and holds its start lock
// meanwhile: the wait for it is shown, and "Abbruch" ends it at once instead
// of after the lock's time limit.
TEST(AWaitForAnotherLumoraOnTheOwnServer, endsWithAbbruch)
{
    TempHome home;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    QTemporaryDir places;
    const PrivateServerPlaces own{places.filePath("daten"), places.filePath("laufzeit")};
    const HeldStartLock stopping(own.runtimeFolder);
    ASSERT_TRUE(stopping.held());
    AnsweringEcho echo;
    KeywordDatabase keywords{app.store, app.dialogs, echo, own};
    keywords.progressCancelled = &app.ProgressCancelled;
    bool offered = false;
    dialogs.onProgressStep = [&](int) {
        if (dialogs.progressLabels.last() == u"Datenbank wird gestartet …") {
            offered = dialogs.progressVisible && dialogs.cancelOffered;
            app.ProgressCancelled = true;
        }
    };

    const KeywordSession session = keywords.check();
    EXPECT_FALSE(session.isOpen());
    EXPECT_EQ(session.problem(), keyworddb::kAbgebrochen);
    EXPECT_TRUE(offered);
    EXPECT_FALSE(dialogs.progressVisible);
}

}  // namespace
