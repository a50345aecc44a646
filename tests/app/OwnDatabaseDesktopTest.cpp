// SPDX-License-Identifier: GPL-3.0-or-later
// A new user's keyword search with the program's own database, through the
// real windows: no server to set up, no message, and what "DB-Update" stores
// a search finds.
#include "Controls.h"
#include "PrivateServer.h"
#include "CoreTexts.h"
#include "ProgramStart.h"
#include "RealInput.h"
#include "Settings.h"
#include "TempHome.h"
#include "TestDatabase.h"
#include "WaitUntil.h"
#include "frmkeywordsuche.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(ANewUsersKeywordSearch, worksWithTheOwnDatabaseWithoutAnyMessage)
{
    // Real clicks and key presses need the desktop that scripts/with-desktop sets up, so without
    // it the test is skipped rather than failed.
    if (!onRealDesktop())
        GTEST_SKIP() << "needs scripts/with-desktop";
    // With a list of paths, findExecutable looks only in /usr/sbin. Without the mariadbd server
    // binary there, the own database cannot start, and the test is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin")}).isEmpty())
        GTEST_SKIP() << "mariadbd is not installed";
    TempHome home;
    QTemporaryDir pictures;
    // Both photos lie two folder levels below the picture folder and carry one keyword each. A
    // search for "Berg" must therefore find gipfel.jpg alone, and only if subfolders are searched.
    WritePhoto(pictures.filePath(QStringLiteral("2024/Wanderung/gipfel.jpg")), {"-IPTC:Keywords=Berg"});
    WritePhoto(pictures.filePath(QStringLiteral("2024/Wanderung/see.jpg")), {"-IPTC:Keywords=Wasser"});
    SettingsStore store;
    SettingsValues firstStart;
    // The settings start as a first start writes them. ErsteSchritte is written afterwards, so it
    // replaces whatever firstrun stored under that key.
    firstrun(store, firstStart, core::kVersionText);
    store.write(QStringLiteral("ErsteSchritte"), QStringLiteral("N"));

    ProgramStart program;
    TForm1& form = *program.roster->Form1;
    TFormKeywordsuche& keywords = *program.roster->FormKeywordsuche;
    // Every click below is real input, so each one waits until the window it targets is active.
    ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow(); }, 10000));
    RealInput input;

    input.click(control<QPushButton>(form, "btnKeywordsuche"));
    // This wait is longer than the first because the click on btnKeywordsuche must open and
    // activate the keyword window before the check.
    ASSERT_TRUE(waitUntil([&] { return keywords.isActiveWindow(); }, 30000));
    // Events queued while the window opened are handled here, so a message raised then is recorded
    // before the check below.
    QCoreApplication::processEvents();
    // On failure, the texts of all shown messages are printed, joined by '|'.
    EXPECT_TRUE(program.dialogs.shown.isEmpty()) << program.dialogs.shown.join(u'|').toStdString();
    EXPECT_TRUE(keywords.isVisible());

    // Setting the folder directly skips the folder dialog. Subfolders must be on because the
    // photos lie in 2024/Wanderung.
    control<QLineEdit>(keywords, "EditBilderordner")->setText(pictures.path());
    control<QCheckBox>(keywords, "CheckUnterordner2")->setChecked(true);
    input.click(control<QPushButton>(keywords, "btnDBUpdate"));
    auto* keyword = control<QLineEdit>(keywords, "EditKeyword1");
    // The test takes the keyword field and the window both being enabled again as the end of the
    // DB-Update.
    ASSERT_TRUE(waitUntil([&] { return keyword->isEnabled() && keywords.isEnabled(); }, 30000));
    input.click(keyword);
    ASSERT_TRUE(waitUntil([&] { return keyword->hasFocus(); }, 5000));
    // Each letter is sent as a real key press, so the text reaches the field the way a user's
    // typing does.
    for (const char* key : {"B", "e", "r", "g"})
        input.key(QString::fromLatin1(key));
    ASSERT_TRUE(waitUntil([&] { return keyword->text() == u"Berg"; }, 5000));
    input.click(control<QPushButton>(keywords, "btnSuchen"));
    // Hits start at index 1, so a last index of 1 means exactly one file was found.
    ASSERT_TRUE(waitUntil([&] { return program.app.suchliste.lastIndex() >= 1; }, 10000));
    EXPECT_EQ(program.app.suchliste.lastIndex(), 1);
    EXPECT_EQ(program.app.suchliste[1].FileName, QStringLiteral("gipfel.jpg"));

    // The server killed between two searches is started again by the next,
    // without a word to the user.
    program.dialogs.shown.clear();
    // The server's process id is read from mariadb.pid in the private server's runtime folder.
    QFile pidFile(DefaultPrivateServerPlaces().runtimeFolder + QStringLiteral("/mariadb.pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t server = pidFile.readAll().trimmed().toInt();
    // SIGKILL cannot be caught, so the server gets no chance to shut down by itself.
    ASSERT_EQ(::kill(server, SIGKILL), 0);
    // The process is waited for until /proc no longer lists it, so the next search surely meets a
    // dead server.
    ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(server)); }, 10000));
    keyword->setText(QStringLiteral("Wasser"));
    input.click(control<QPushButton>(keywords, "btnSuchen"));
    // The wait covers starting the server again and running the search for "Wasser", whose only
    // hit must be see.jpg.
    ASSERT_TRUE(waitUntil(
        [&] {
            return program.app.suchliste.lastIndex() == 1 && program.app.suchliste[1].FileName == u"see.jpg";
        },
        30000));
    EXPECT_TRUE(program.dialogs.shown.isEmpty()) << program.dialogs.shown.join(u'|').toStdString();
    keywords.hide();
}

}  // namespace
