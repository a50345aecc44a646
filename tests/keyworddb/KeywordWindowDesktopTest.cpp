// SPDX-License-Identifier: GPL-3.0-or-later
// The keyword window under a real window manager (scripts/with-desktop),
// which places a window wherever it finds room unless the window says where.
#include "AppState.h"
#include "FakeDesktopShell.h"
#include "KeywordMessages.h"
#include "LoopbackProxy.h"
#include "QtDialogs.h"
#include "QtPrinters.h"
#include "RealInput.h"
#include "ScriptedDialogs.h"
#include "TempHome.h"
#include "TestDatabase.h"
#include "WaitUntil.h"
#include "FilterCondition.h"
#include "ReadAhead.h"
#include "frmProgress.h"
#include "frmkeywordsuche.h"
#include "msg.h"
#include "msgTimed.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

TEST(TheKeywordWindowOnADesktop, opensCentredOnItsScreenBesideTheMainWindow)
{
    ASSERT_TRUE(onRealDesktop()) << "runs under scripts/with-desktop";
    const auto server = TestServerLogin();
    if (!server)
        GTEST_SKIP() << kNoTestServer;
    TempHome home;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    AnsweringEcho echo;
    TestDatabase database(*server);
    database.writeSettings(app.store);

    // Frame and size arrive with the window manager's answers, one by one.
    const auto settled = [](const QWidget& shown) {
        const QWindow* handle = shown.windowHandle();
        return handle->isExposed() && !handle->frameMargins().isNull() &&
               handle->width() >= shown.minimumWidth() && handle->height() >= shown.minimumHeight();
    };
    // A window where the main window stands, filling the upper left.
    QWidget main;
    main.setGeometry(40, 60, 1200, 700);
    main.show();
    ASSERT_TRUE(waitUntil([&] { return settled(main); }, 10000));

    KeywordDatabase keywords{app.store, app.dialogs, echo};
    FilterChoice filter;
    ReadAhead readAhead{app};
    TFormKeywordsuche window(app, keywords, filter, readAhead);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return settled(window); }, 10000));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();

    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.windowHandle()->frameGeometry();
    const std::string where = QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                                  .arg(frame.x())
                                  .arg(frame.y())
                                  .arg(frame.width())
                                  .arg(frame.height())
                                  .arg(available.width())
                                  .arg(available.height())
                                  .toStdString();
    EXPECT_TRUE(available.contains(frame)) << where;
    EXPECT_LE(std::abs(frame.center().x() - available.center().x()), 3) << where;
    EXPECT_LE(std::abs(frame.center().y() - available.center().y()), 3) << where;
}

// A server whose machine hangs takes the connection and never answers: the
// progress window says so while the program waits, and its "Abbruch",
// clicked as a user clicks it, ends the wait.
TEST(TheKeywordWindowOnADesktop, showsAServerThatDoesNotAnswerAndStopsWaitingOnAbbruch)
{
    ASSERT_TRUE(onRealDesktop()) << "runs under scripts/with-desktop";
    TempHome home;
    QtDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    TFormMSG msg;
    TFormMsgTimed msgTimed;
    TFormProgress progress(app);
    QWidget main;
    main.setGeometry(40, 60, 1000, 600);
    main.show();
    dialogs.setWindows(&main, &msg, &msgTimed, &progress);
    AnsweringEcho echo;
    KeywordDatabase keywords{app.store, app.dialogs, echo};
    keywords.progressCancelled = &app.ProgressCancelled;
    LoopbackProxy hung(LoopbackProxy::Fault::Silent);
    app.store.write({{QStringLiteral("DBArt"), QStringLiteral("server")},
                     {QStringLiteral("DBHostname"), QStringLiteral("127.0.0.1:%1").arg(hung.port())},
                     {QStringLiteral("DBName"), QStringLiteral("lumora")},
                     {QStringLiteral("DBUserName"), QStringLiteral("lumora")},
                     {QStringLiteral("DBPassword"), QStringLiteral("geheim")}});

    RealInput input;
    auto* abbruch = progress.findChild<QPushButton*>(QStringLiteral("btnAbbruch"));
    auto* label = progress.findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_TRUE(abbruch != nullptr && label != nullptr);
    bool clicked = false;
    QElapsedTimer sinceClick;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Once the window stands on the screen; again if a click was lost
        // to a window still being placed.
        if (!progress.isVisible() || !progress.windowHandle()->isExposed() ||
            label->text() != keyworddb::kDatenbankAntwortetNicht || !abbruch->isEnabled() ||
            (clicked && sinceClick.elapsed() < 1000))
            return;
        clicked = true;
        sinceClick.start();
        input.click(abbruch);
    });
    poll.start(20);

    const KeywordSession session = keywords.check();
    poll.stop();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(session.problem(), keyworddb::kAbgebrochen);
    EXPECT_FALSE(progress.isVisible());
}

}  // namespace
