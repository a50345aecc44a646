// SPDX-License-Identifier: GPL-3.0-or-later
// An import driven with the real progress and message windows: the user
// clicks "Abbruch" with the mouse and answers a message with Return while
// the run has the main window disabled.
#include "AppState.h"
#include "CoreTexts.h"
#include "DemoCard.h"
#include "FakeDesktopShell.h"
#include "ImportRun.h"
#include "PhotoGrid.h"
#include "QtDialogs.h"
#include "ReadAhead.h"
#include "Roster.h"
#include "Settings.h"
#include "TempHome.h"
#include "frmHauptfenster.h"
#include "frmProgress.h"
#include "msg.h"
#include "Controls.h"

#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace lumora;

namespace {
// Messages of the import run.
const QString kBilderWerdenImportiert = QStringLiteral("Bilder werden importiert");
// The tests compare only the start of each message, so any text the run adds after it does not
// matter.
const QString kVorgangAbgebrochen =
    QStringLiteral("Vorgang abgebrochen. Bitte bereinigen Sie die neu erstellten Verzeichnisse!");
// %1 takes the cleaned target path of the photo that failed; the test checks separately that the
// source path appears too.
const QString kNichtKopiert =
    QStringLiteral("File konnte nicht kopiert werden: %1. Bitte bereinigen Sie das erstellte Verzeichnis.");

// Each test gets six dated JPGs on a temporary card, settings that point at a temporary archive,
// and the real main window with source deletion ticked, so a run that went wrong could empty the
// card.
class AnImportWithItsWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // i from 1 to 6 gives IMG_0001 to IMG_0006, shot 10:01 to 10:06; the one-digit pattern
        // only holds while i stays below 10.
        for (int i = 1; i <= 6; ++i)
            camera::put(QDir(card.path()), QStringLiteral("DCIM/IMG_000%1.JPG").arg(i),
                        camera::cameraJpg({QStringLiteral("2024:06:01 10:0%1:00").arg(i).toStdString()}));
        SettingsStore settings;
        SettingsValues firstStart;
        // The first-start values come first; the writes after them replace the values the import
        // depends on.
        firstrun(settings, firstStart, core::kVersionText);
        settings.write("Quellpfad", card.filePath("DCIM"));
        settings.write("Zielpfad", archive.path());
        settings.write("Prefix", "Hochzeit");
        settings.write("ImportFormat", "ALLE");
        settings.write("ErsteSchritte", "N");

        // The roster is built only after the settings are stored; its grid must then hold a header
        // row plus the six photos, seven rows in all.
        roster = std::make_unique<Roster>(app, readAhead);
        // The dialogs get the real windows, so messages and progress appear as widgets that
        // answerWithReturn and the clicker can find.
        dialogs.setWindows(roster->Form1, roster->FormMSG, roster->FormMsgTimed, roster->FormProgress);
        form().show();
        QApplication::setActiveWindow(&form());
        ASSERT_EQ(form().grid().rowCount(), 7);
        ASSERT_TRUE(control<QPushButton>(form(), "btnImport")->isEnabled());
        // Ticked, a complete run would delete the sources, so a full card afterwards shows that
        // the abort or the failure deleted none.
        control<QCheckBox>(form(), "CheckQuelleLoeschen")->setChecked(true);
        // Every message is answered the way a user does: Return on it.
        QObject::connect(&answerer, &QTimer::timeout, [this] { answerWithReturn(); });
        // The timer polls every 10 ms for as long as the test runs.
        answerer.start(10);
    }
    void TearDown() override
    {
        // The answerer stops before the windows close, so it never presses keys on a closing one.
        answerer.stop();
        readAhead.StopThread();
        roster->Form1->close();
    }

    TForm1& form() { return *roster->Form1; }
    int filesIn(const QString& folder) const { return int(QDir(folder).entryList(QDir::Files).size()); }

    // Presses Return on the message window that is open. A message that does
    // not take the key is closed after many tries, so that the test ends
    // and reports it instead of hanging.
    void answerWithReturn()
    {
        // The message is the active modal widget; when there is none, or it is hidden, there is
        // nothing to answer yet.
        QWidget* message = QApplication::activeModalWidget();
        if (!message || !message->isVisible())
            return;
        // Text and enabled state are recorded only on the first try, so each message is counted
        // once even if Return is pressed many times.
        if (tries++ == 0) {
            if (auto* msg = qobject_cast<TFormMSG*>(message))
                messages << control<QPlainTextEdit>(msg, "Memo1")->toPlainText();
            else if (auto* box = qobject_cast<QMessageBox*>(message))
                messages << box->text();
            messageWasEnabled << message->isEnabled();
        }
        // Return goes to the focused child, such as the default button, or to the window itself if
        // nothing has focus.
        QWidget* target = message->focusWidget() ? message->focusWidget() : message;
        QTest::keyClick(target, Qt::Key_Return);
        // A closed message resets the count for the next one; after 300 tries at 10 ms, about
        // three seconds, the dialog is ended by hand.
        if (!message->isVisible()) {
            tries = 0;
        } else if (tries > 300) {
            ADD_FAILURE() << "the message did not take Return";
            if (auto* dialog = qobject_cast<QDialog*>(message))
                dialog->done(0);
            tries = 0;
        }
    }

    TempHome home;
    QTemporaryDir card;
    QTemporaryDir archive;
    QtDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    ReadAhead readAhead{app};
    std::unique_ptr<Roster> roster;
    QTimer answerer;
    int tries = 0;
    QStringList messages;
    QList<bool> messageWasEnabled;
};

TEST_F(AnImportWithItsWindows, stopsWhenTheUserClicksAbbruchAndDeletesNoSource)
{
    TFormProgress& progress = *roster->FormProgress;
    bool clicked = false;
    bool mainWindowDisabledAtClick = false;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        // The click waits until the progress window shows "Bilder werden importiert" with the bar
        // at 2 or more, so it lands in the middle of copying.
        if (clicked || !progress.isVisible() ||
            control<QProgressBar>(progress, "ProgressBar1")->value() < 2 ||
            !control<QLabel>(progress, "Label1")->text().startsWith(kBilderWerdenImportiert))
            return;
        clicked = true;
        // The main window's state is taken at the moment of the click, while the run is still
        // going.
        mainWindowDisabledAtClick = !form().isEnabled();
        // Through the window system, as a real click comes: a window that a
        // disabled or modal window blocks does not get it.
        auto* abbruch = control<QPushButton>(progress, "btnAbbruch");
        QTest::mouseClick(progress.windowHandle(), Qt::LeftButton, {},
                          abbruch->mapTo(&progress, abbruch->rect().center()));
    });
    // An interval of 0 fires on every pass of the event loop; the click on Import returns only
    // after the run ends, so the clicker can only act if the run keeps the loop turning.
    clicker.start(0);

    QTest::mouseClick(control<QPushButton>(form(), "btnImport"), Qt::LeftButton);
    clicker.stop();

    ASSERT_TRUE(clicked);
    EXPECT_TRUE(mainWindowDisabledAtClick);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(kVorgangAbgebrochen)) << messages[0].toStdString();
    EXPECT_EQ(messageWasEnabled, QList<bool>{true});
    // The card keeps all six photos, and the first target holds at least the two copies made
    // before the click but not all six.
    EXPECT_EQ(filesIn(card.filePath("DCIM")), 6);
    // fileliste counts from 1, like the grid's photo rows.
    const TBildrecord& first = app.fileliste[1];
    EXPECT_LT(filesIn(first.TargetFolder), 6);
    EXPECT_GE(filesIn(first.TargetFolder), 2);
    EXPECT_TRUE(form().isEnabled());
    EXPECT_FALSE(progress.isVisible());
}

TEST_F(AnImportWithItsWindows, aFailureMessageIsAnsweredWithReturnAndGivesTheWindowBack)
{
    // Removing the third photo after the scan keeps its record, with its target, while its copy
    // must fail.
    ASSERT_TRUE(QFile::remove(card.filePath("DCIM/IMG_0003.JPG")));
    const TBildrecord& third = app.fileliste[3];
    const QString target = third.TargetFolder + u'/' + third.TargetName;

    QTest::mouseClick(control<QPushButton>(form(), "btnImport"), Qt::LeftButton);

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(kNichtKopiert.arg(QDir::cleanPath(target))))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(card.filePath("DCIM/IMG_0003.JPG")));
    EXPECT_EQ(messageWasEnabled, QList<bool>{true});
    EXPECT_FALSE(roster->FormMSG->isVisible());
    EXPECT_TRUE(form().isEnabled());
    // After the failed run the main window is usable again, but Import stays disabled.
    EXPECT_FALSE(control<QPushButton>(form(), "btnImport")->isEnabled());
    // No source went: the copies were not all made.
    EXPECT_EQ(filesIn(card.filePath("DCIM")), 5);
}

}  // namespace
