// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"
#include "FakeDesktopShell.h"
#include "QtDialogs.h"
#include "RealInput.h"
#include "ScriptedDialogs.h"
#include "WaitUntil.h"
#include "frmProgress.h"
#include "msg.h"
#include "msgTimed.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// Generous: only keeps a fault from hanging the suite.
constexpr int kLimitMs = 10'000;

// A plain top-level window with a title and some content.
class PlainWindow : public QWidget {
public:
    PlainWindow(const QString& title, QRect geometry)
    {
        setWindowTitle(title);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(title));
        setGeometry(geometry);
    }
};

// Answers the next modal box with a key pressed as a user presses it: once
// the box stands on the screen and has the keyboard. Notes which window the
// box was given as its owner.
class KeyAnswer {
public:
    KeyAnswer(RealInput& input, QString key) : input_(input), key_(std::move(key))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible() || QApplication::activeWindow() != box ||
                input_.activeWindow() != box->winId())
                return;
            poll_.stop();
            owner_ = box->windowHandle()->transientParent();
            input_.key(key_);
        });
        poll_.start(20);
    }

    const QWindow* owner() const { return owner_; }

private:
    RealInput& input_;
    QString key_;
    QTimer poll_;
    const QWindow* owner_ = nullptr;
};

class MessagesOnADesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onRealDesktop())
            GTEST_SKIP() << "needs a desktop of scripts/with-desktop";
        input = std::make_unique<RealInput>();
    }

    std::unique_ptr<RealInput> input;
};

// A secondary window (such as the keyword window) asks, then tells: neither
// box may bring the main window over it or take the activation to the main
// window, or the user's next click lands in the main window's grid.
TEST_F(MessagesOnADesktop, standAboveTheWindowTheUserWorksInAndGiveItTheActivationBack)
{
    ScriptedDialogs scripted;
    FakeDesktopShell shell;
    AppState app(scripted, shell);
    TFormMSG msg;
    TFormMsgTimed msgTimed;
    TFormProgress progress(app);
    QtDialogs dialogs;

    PlainWindow main(QStringLiteral("Hauptfenster"), QRect(100, 100, 1000, 700));
    main.show();
    ASSERT_TRUE(waitUntil([&] { return input->activeWindow() == main.winId(); }, kLimitMs));
    dialogs.setWindows(&main, &msg, &msgTimed, &progress);
    PlainWindow second(QStringLiteral("Schlagworte"), QRect(300, 250, 600, 400));
    second.show();
    const auto secondWorks = [&] {
        return input->activeWindow() == second.winId() && QApplication::activeWindow() == &second &&
               input->standsAbove(&second, &main);
    };
    ASSERT_TRUE(waitUntil(secondWorks, kLimitMs));

    {
        KeyAnswer answer(*input, QStringLiteral("Return"));
        EXPECT_EQ(static_cast<UserDialogs&>(dialogs).ask(QStringLiteral("Schlagworte"),
                                                         QStringLiteral("2 Bilder löschen?"),
                                                         UserDialogs::Icon::Confirmation),
                  UserDialogs::Answer::Yes);
        EXPECT_EQ(answer.owner(), second.windowHandle()) << "the question";
    }
    {
        KeyAnswer answer(*input, QStringLiteral("Return"));
        dialogs.message(QStringLiteral("Schlagworte"), QStringLiteral("2 Bilder wurden gelöscht."),
                        UserDialogs::Icon::Information);
        EXPECT_EQ(answer.owner(), second.windowHandle()) << "the message after the question";
    }
    EXPECT_TRUE(waitUntil(secondWorks, kLimitMs)) << "after a question and a message";

    // The program's own message window, after a progress window closed.
    dialogs.progressShow(QStringLiteral("Datenbank"), QStringLiteral("Aktualisieren"), 2);
    dialogs.progressStep(1, QStringLiteral("1 von 2"));
    // A long update: the window manager has long since activated the
    // progress window when it closes and the message follows at once.
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &progress; }, kLimitMs));
    dialogs.progressHide();
    {
        KeyAnswer answer(*input, QStringLiteral("Return"));
        dialogs.showMsg(QStringLiteral("Keine übereinstimmenden Bilder gefunden"));
        EXPECT_EQ(answer.owner(), second.windowHandle()) << "the message after the progress window";
    }
    EXPECT_TRUE(waitUntil(secondWorks, kLimitMs)) << "after the progress window and a message";
}

// Each text gets its own size: a short one after a long one is small again,
// a statement of a database error in one line wraps at a readable width, and
// the window stays on the screen.
TEST_F(MessagesOnADesktop, theMessageWindowFitsEachTextAndStaysOnTheScreen)
{
    TFormMSG msg;
    const QString statement =
        QStringLiteral(
            "Fehler in der Datenbankabfrage: SELECT Pfad, Dateiname, Aufnahmedatum FROM fotos WHERE ") +
        QStringLiteral("(Schlagworte LIKE '%Hochzeit%' OR Schlagworte LIKE '%Familie%') AND ").repeated(8) +
        QStringLiteral("Fstops > 5.6 ORDER BY Aufnahmedatum");
    const QString paragraph =
        QStringLiteral("Die Verbindung zum Datenbankserver ist abgebrochen. ").repeated(60);
    const QRect screen = msg.screen()->availableGeometry();
    for (const QString& text : {statement, paragraph}) {
        msg.setText(text);
        msg.show();
        ASSERT_TRUE(waitUntil([&] { return msg.isVisible() && msg.frameGeometry().height() > msg.height(); },
                              kLimitMs));
        // Lines of about ninety characters, well under half of this wide screen.
        EXPECT_LT(msg.width(), screen.width() / 2) << text.left(20).toStdString();
        EXPECT_TRUE(screen.contains(msg.frameGeometry())) << text.left(20).toStdString();
        const auto* memo = msg.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        EXPECT_EQ(memo->toPlainText(), text);
        msg.hide();
    }

    msg.setText(QStringLiteral("Es wurden 2 Bilder exportiert."));
    msg.show();
    EXPECT_EQ(msg.size(), QSize(418, 176));
    msg.hide();
}

}  // namespace
