// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"
#include "FakeDesktopShell.h"
#include "ScriptedDialogs.h"
#include "WaitUntil.h"
#include "frmErsteSchritte.h"
#include "frmInfo.h"
#include "frmProgress.h"
#include "msg.h"
#include "msgTimed.h"
#include "Controls.h"

#include <QCheckBox>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QClipboard>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// The AppState is built from the scripted dialogs and the fake shell, so its messages land in
// dialogs.shown and its desktop calls are recorded by shell. C++ constructs members in declaration
// order, so both are declared above app and already exist when it is built.
struct SmallWindows : ::testing::Test {
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
};

TEST_F(SmallWindows, infoShowsTheVersionAndHandsContactAndLinkToTheDesktop)
{
    TFormInfo info(app);
    info.show();
    EXPECT_EQ(control<QLabel>(info, "lblVersion")->text(), "LUMORA   Version: 4.0.2");
    EXPECT_EQ(
        control<QPlainTextEdit>(info, "Memo1")->toPlainText(),
        "Schreiben Sie mir Ihre Anregungen oder Kommentare.\nVerwenden Sie dazu die Schaltfläche: Kontakt.");
    control<QPushButton>(info, "btnKontakt")->click();
    QTest::mouseClick(control<QLabel>(info, "Label1"), Qt::LeftButton);
    // Both the contact button and the click on Label1 go through openDocument, and the list holds
    // them in click order: the mail link first, then the web page.
    EXPECT_EQ(shell.arguments("openDocument"),
              (QStringList{"mailto:kontakt@lumora.example?subject=Anregungen oder Kommentar zu LUMORA&body=",
                           "https://lumora.example/"}));
    control<QPushButton>(info, "btnClose")->click();
    EXPECT_FALSE(info.isVisible());
    // Closing with btnClose counts as a rejection, not an acceptance.
    EXPECT_EQ(info.result(), QDialog::Rejected);
}

// A ticked "do not show again" that cannot be stored must not hold the
// window open: each click would only repeat the error.
TEST_F(SmallWindows, firstStepsClosesWithOneMessageWhenItsChoiceCannotBeStored)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // A file where the settings folder should be: no folder can be made, also as root.
    app.store = SettingsStore(dir.filePath("blocker/Lumora/Lumora.ini"));
    // Each button gets a fresh form, and the shown list is cleared first, so the count of one
    // message applies to that button alone.
    for (const char* button : {"btnCancel", "btnOK"}) {
        dialogs.shown.clear();
        TForm8 form(app);
        form.show();
        control<QCheckBox>(form, "checkErsteSchritte")->setChecked(true);
        control<QPushButton>(form, button)->click();
        EXPECT_FALSE(form.isVisible()) << button;
        ASSERT_EQ(dialogs.shown.size(), 1) << button;
        EXPECT_TRUE(dialogs.shown.front().contains("konnte nicht angelegt werden")) << button;
    }
}

TEST_F(SmallWindows, progressAbbruchOnlySetsTheFlagAndTheWindowCannotBeClosed)
{
    TFormProgress progress(app);
    progress.show();
    // The flag is reset first so that only the click can have set it.
    app.ProgressCancelled = false;
    control<QPushButton>(progress, "btnAbbruch")->click();
    EXPECT_TRUE(app.ProgressCancelled);
    EXPECT_TRUE(progress.isVisible());
    // Neither close() nor Escape may hide the window; only the Abbruch flag is meant to end the
    // work.
    progress.close();
    QTest::keyClick(&progress, Qt::Key_Escape);
    EXPECT_TRUE(progress.isVisible());
}

TEST_F(SmallWindows, timedMessageClosesItselfAfterItsTime)
{
    TFormMsgTimed timed;
    timed.setText("das letzte Bild (JPG) ist erreicht.");
    timed.setDisplayTime(50);
    timed.exec();  // returns only when the timer closed the window
    // Once exec() has returned, the timer has fired and stopped rather than restarting.
    EXPECT_FALSE(timed.Timer1.isActive());
    EXPECT_EQ(control<QPlainTextEdit>(timed, "Memo1")->toPlainText(), "das letzte Bild (JPG) ist erreicht.");
}

TEST_F(SmallWindows, timedMessageClosedWithOkLeavesTheTimerWhichThenOnlyStops)
{
    TFormMsgTimed timed;
    timed.setDisplayTime(30);
    timed.show();
    control<QPushButton>(timed, "btnOk")->click();
    EXPECT_FALSE(timed.isVisible());
    // OK hides the window but leaves the 30-unit timer running.
    EXPECT_TRUE(timed.Timer1.isActive());
    // The bound passed to waitUntil is far above the display time. The window must stay hidden
    // once the timer fires.
    ASSERT_TRUE(waitUntil([&] { return !timed.Timer1.isActive(); }, 20'000));
    EXPECT_FALSE(timed.isVisible());
}

TEST_F(SmallWindows, messageWindowPutsTheFocusOnOk)
{
    TFormMSG msg;
    msg.setText("Hallo");
    msg.show();
    EXPECT_EQ(msg.focusWidget(), control<QPushButton>(msg, "Ok"));
    EXPECT_EQ(control<QPlainTextEdit>(msg, "Memo1")->toPlainText(), "Hallo");
    control<QPushButton>(msg, "Ok")->click();
    EXPECT_FALSE(msg.isVisible());
}

// A failure names long paths and gives advice; all of it must be readable
// without scrolling sideways, and a user may copy it into a support mail.
TEST_F(SmallWindows, messageWindowGrowsWithItsTextAndTheTextCanBeCopied)
{
    const QString path = "/home/fotografin/Bilder/Archiv/" + QString(30, u'x') + "/2024-06-01-Hochzeit/jpg/" +
                         QString(40, u'y') + "/2024-06-01-Hochzeit-0003.JPG";
    const QString text = "File konnte nicht kopiert werden: " + path +
                         ". Bitte bereinigen Sie das erstellte Verzeichnis.\n" + "Das Foto \"" + path +
                         "\" ist nicht mehr vorhanden.\nDieser Import hat 2 Fotos nach \"" + path +
                         "\" kopiert; nur diese stammen aus diesem Import.";
    TFormMSG msg;
    msg.setText(text);
    msg.show();

    const QRect screen = msg.screen()->availableGeometry();
    // 418 is the designed width checked at the end. The long paths must push the window wider, but
    // never past the screen's available area.
    EXPECT_GT(msg.width(), 418);
    EXPECT_LE(msg.width(), screen.width());
    EXPECT_LE(msg.height(), screen.height());
    // A scroll bar maximum of 0 in both directions means every line fits in the memo without
    // scrolling.
    EXPECT_EQ(control<QPlainTextEdit>(msg, "Memo1")->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(control<QPlainTextEdit>(msg, "Memo1")->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(msg.focusWidget(), control<QPushButton>(msg, "Ok"));

    control<QPlainTextEdit>(msg, "Memo1")->selectAll();
    control<QPlainTextEdit>(msg, "Memo1")->copy();
    // The clipboard must match the whole text, line breaks included, so nothing is cut short on
    // display.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);

    // A short message keeps the designed size.
    TFormMSG small;
    small.setText("Hallo");
    small.show();
    EXPECT_EQ(small.size(), QSize(418, 176));
}

}  // namespace
