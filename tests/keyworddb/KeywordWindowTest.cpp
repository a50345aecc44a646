// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"
#include "Controls.h"
#include "FakeDesktopShell.h"
#include "KeywordMessages.h"
#include "HostEcho.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "TempHome.h"
#include "TestDatabase.h"
#include "WindowPlacement.h"
#include "WaitUntil.h"
#include "FilterCondition.h"
#include "ReadAhead.h"
#include "frmkeywordsuche.h"

#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QLoggingCategory>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::keyworddb;

namespace {

// A host that is reported as answering or not, and the hosts asked.
class ScriptedEcho : public HostEcho {
public:
    // What answers() returns; a test sets it to false to report a host as not answering.
    bool answer = true;
    // Every host passed to answers(), in call order, so a test can check that the echo was asked
    // once, for that host, or not at all.
    QStringList asked;
    // Records the host, checks the time limit and returns the scripted answer without touching the
    // network.
    bool answers(const QString& host, int timeoutMs) override
    {
        asked << host;
        // Each echo the program makes must wait 2000 ms; any other limit fails the running test.
        EXPECT_EQ(timeoutMs, 2000);
        return answer;
    }
};

// Trace lines collected while a test has keepTrace installed; the test clears it before it starts
// capturing.
QStringList traced;
// Keeps only messages whose category is exactly "lumora.trace" and drops all others, including
// warnings, without passing them on.
void keepTrace(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (qstrcmp(context.category, "lumora.trace") == 0)
        traced << text;
}

// Members are built in declaration order: TempHome first so the settings start empty, and window
// last because it takes app, keywords, filter and readAhead.
class TheKeywordWindow : public ::testing::Test {
protected:
    // Clearing shown first leaves only the messages of this showing; processEvents lets the work
    // the window does on being shown, its checks and messages, run before the test asserts.
    void show()
    {
        dialogs.shown.clear();
        window.show();
        QCoreApplication::processEvents();
    }

    TempHome home;  // every test starts from settings of its own
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    ScriptedEcho echo;
    KeywordDatabase keywords{app.store, app.dialogs, echo};
    FilterChoice filter;
    ReadAhead readAhead{app};
    TFormKeywordsuche window{app, keywords, filter, readAhead};
};

TEST(TheWindowPlacement, centresTheFrameAndShrinksTheWindowToTheScreenButNotBelowItsMinimum)
{
    const QRect screen(0, 30, 1920, 1050);  // a panel above
    // Frame widths left, top, right, bottom: the whole frame is centred, so the window's own
    // rectangle is shifted by the left and top margins.
    const QMargins frame(1, 24, 1, 1);
    // First case: (1920 - 2 - 1173) / 2 = 372, plus 1 gives x 373; (1050 - 25 - 703) / 2 = 161,
    // plus 30 + 24 gives y 215. Second: a window larger than the screen shrinks to 1918x1025
    // inside the frame. Third: the minimum width of 2000 wins over the screen, so x stays at the
    // left margin while the height is still centred.
    const struct {
        QSize designed;
        QSize minimum;
        QRect placed;
    } cases[] = {
        {{1173, 703}, {600, 400}, {1 + 372, 30 + 24 + 161, 1173, 703}},
        {{2000, 1200}, {600, 400}, {1, 30 + 24, 1918, 1025}},
        {{1173, 703}, {2000, 400}, {1, 30 + 24 + 161, 2000, 703}},
    };
    // The designed size is streamed so a failure shows which case broke.
    for (const auto& k : cases)
        EXPECT_EQ(CentredInside(screen, k.designed, k.minimum, frame), k.placed)
            << k.designed.width() << "x" << k.designed.height();
}

TEST_F(TheKeywordWindow, opensCentredOnItsScreen)
{
    // The window is expected on the primary screen, and the tolerance of one pixel allows for
    // halving an odd remainder.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    show();  // without a database it closes again, but where it was shown counts
    const QRect placed = window.geometry();
    const auto where = [&] {
        return QStringLiteral("%1,%2 %3x%4 on %5x%6")
            .arg(placed.x())
            .arg(placed.y())
            .arg(placed.width())
            .arg(placed.height())
            .arg(available.width())
            .arg(available.height())
            .toStdString();
    };
    // Offscreen the screen is narrower than the window can be: its left
    // edge stays on the screen.
    EXPECT_TRUE(available.contains(placed.topLeft())) << where();
    // A window wider than the screen cannot be centred horizontally, so only its left edge is
    // checked then.
    if (placed.width() <= available.width()) {
        EXPECT_LE(std::abs(placed.center().x() - available.center().x()), 1) << where();
    }
    EXPECT_LE(placed.height(), available.height()) << where();
    EXPECT_LE(std::abs(placed.center().y() - available.center().y()), 1) << where();
}

TEST_F(TheKeywordWindow, withoutAnyDatabaseSettingSaysSoAndClosesAgain)
{
    app.store.write(QStringLiteral("Bilderordner"), QStringLiteral("/bilder"));
    // A server chosen but no host, name or login written: the check must stop before it reaches
    // the echo.
    app.store.write(QStringLiteral("DBArt"), QStringLiteral("server"));
    show();
    EXPECT_EQ(dialogs.shown, QStringList{kKeineDatenbank});
    EXPECT_TRUE(echo.asked.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }, 2000));
}

// Also with a settings file from before the choice of the database: a host
// in it means a server.
TEST_F(TheKeywordWindow, reportsAHostThatDoesNotAnswerTheEchoEvenWhenItsServerWouldAccept)
{
    const auto server = TestServerLogin();
    if (!server)
        GTEST_SKIP() << kNoTestServer;
    TestDatabase database(*server);
    // DBArt is left unwritten on purpose: the host alone must select the server; the login itself
    // is valid.
    app.store.write({{QStringLiteral("DBHostname"), QString::fromStdString(server->host)},
                     {QStringLiteral("DBName"), QString::fromStdString(database.login().database)},
                     {QStringLiteral("DBUserName"), QString::fromStdString(server->user)},
                     {QStringLiteral("DBPassword"), QString::fromStdString(server->password)}});
    echo.answer = false;
    show();
    // The message names the host, and the server is not tried once the echo fails.
    EXPECT_EQ(dialogs.shown, QStringList{kHostNichtAktiv.arg(QString::fromStdString(server->host))});
    EXPECT_EQ(echo.asked, QStringList{QString::fromStdString(server->host)});
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }, 2000));
}

TEST_F(TheKeywordWindow, takesChangedSettingsAtTheNextShowingAndNeverShowsOrTracesThePassword)
{
    const auto server = TestServerLogin();
    if (!server)
        GTEST_SKIP() << kNoTestServer;
    TestDatabase database(*server);
    database.writeSettings(app.store);
    // "0" and "1" are the stored forms of the check boxes, read as unchecked and checked.
    app.store.write({{QStringLiteral("Bilderordner"), QStringLiteral("/bilder/2024")},
                     {QStringLiteral("Ordner"), QStringLiteral("urlaub")},
                     {QStringLiteral("Unterordner2"), QStringLiteral("0")},
                     {QStringLiteral("DuplikateVermeiden"), QStringLiteral("1")}});
    traced.clear();
    // The previous handler is kept so it can be put back before the trace is inspected.
    const QtMessageHandler previous = qInstallMessageHandler(keepTrace);
    QLoggingCategory::setFilterRules(QStringLiteral("lumora.trace.debug=true"));

    show();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(control<QLineEdit>(&window, "EditBilderordner")->text(), u"/bilder/2024");
    EXPECT_EQ(control<QLineEdit>(&window, "EditOrdner")->text(), u"urlaub");
    EXPECT_FALSE(control<QCheckBox>(&window, "CheckUnterordner2")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(&window, "CheckDuplikateVermeiden")->isChecked());

    // A wrong password, as the settings dialog would store it: the open
    // window goes on with what it read; the next showing uses the new one.
    const QString wrong = QStringLiteral("falsch-%1").arg(QString::fromStdString(server->password));
    // Stored while the window is open; the controls only follow it on the next showing.
    app.store.write(QStringLiteral("DBPassword"), wrong);
    control<QLineEdit>(&window, "EditOrdner")->setText(QStringLiteral("getippt"));
    window.hide();
    show();
    EXPECT_EQ(dialogs.shown, QStringList{kKeineVerbindungValid});
    // "getippt" is gone: the second showing read the fields anew from the settings.
    EXPECT_EQ(control<QLineEdit>(&window, "EditOrdner")->text(), u"urlaub");
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }, 2000));

    // The open connection of an update that cannot log in: the other message,
    // and the window closes.
    dialogs.shown.clear();
    // A session opened directly, not through check(), reports the plain kKeineVerbindung, unlike
    // the validity message of the showing.
    EXPECT_FALSE(keywords.session().isOpen());
    EXPECT_EQ(dialogs.shown, QStringList{kKeineVerbindung});

    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    // Proves the trace was captured, so the password search below is not vacuous.
    EXPECT_TRUE(traced.contains(QStringLiteral("***** DB Valid *****")));
    // Trace, messages and progress labels are searched together for the password.
    const QString both = traced.join(u'\n') + dialogs.shown.join(u'\n') + dialogs.progressLabels.join(u'\n');
    EXPECT_FALSE(both.contains(QString::fromStdString(server->password)));
}

// The own database's data folder cannot be made: the window says why and
// closes, and the program goes on.
TEST(TheKeywordWindowWithTheOwnDatabase, namesAFolderItCannotWriteAndClosesAgain)
{
    TempHome home;
    // A plain file where the data home should be, so no folder can be made below it; the expected
    // message names this path plus /Lumora/datenbank.
    QFile blocker(QString::fromStdString(home.path()) + QStringLiteral("/eine-datei"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker.fileName()));
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    ScriptedEcho echo;
    KeywordDatabase keywords{app.store, app.dialogs, echo};
    FilterChoice filter;
    ReadAhead readAhead{app};
    TFormKeywordsuche window{app, keywords, filter, readAhead};
    // "intern" selects the own database, which needs no echo to any host.
    app.store.write(QStringLiteral("DBArt"), QStringLiteral("intern"));
    window.show();
    QCoreApplication::processEvents();
    // Exactly one message; startsWith is used because the system's reason follows the folder.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(
        dialogs.shown[0].startsWith(QStringLiteral("Die eigene Datenbank lässt sich nicht einrichten: in den "
                                                   "Ordner %1/Lumora/datenbank kann nicht geschrieben werden")
                                        .arg(blocker.fileName())))
        << dialogs.shown[0].toStdString();
    EXPECT_TRUE(echo.asked.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }, 2000));
}

TEST(TheIcmpEcho, getsAnAnswerFromLoopback)
{
    IcmpEcho echo;
    // A real ICMP echo against loopback with the same 2000 ms limit the program uses.
    EXPECT_TRUE(echo.answers(QStringLiteral("127.0.0.1"), 2000));
}

}  // namespace
