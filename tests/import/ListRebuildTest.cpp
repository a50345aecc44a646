// SPDX-License-Identifier: GPL-3.0-or-later
// The read-ahead thread decodes into the records of the active list; a scan
// that rebuilds that list while the thread runs must never leave it writing
// into freed records. Run under AddressSanitizer and ThreadSanitizer.
#include "SourceScan.h"

#include "AppState.h"
#include "DemoCard.h"
#include "FakeDesktopShell.h"
#include "ReadAhead.h"
#include "ScriptedDialogs.h"
#include "Settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

class AListRebuild : public ::testing::Test {
protected:
    AListRebuild()
    {
        for (int i = 1; i <= 8; ++i)
            camera::put(QDir(card.path()), QStringLiteral("IMG_%1.JPG").arg(i),
                        camera::cameraJpg({QStringLiteral("2024:05:30 10:00:0%1").arg(i).toStdString()}));
        app.settings.RawExtension = QStringLiteral("cr2");
        BuildRawExtensionList(app.settings);
        app.settings.AnzahlBilderVorlesen = 8;
        input.Quellpfad = card.path();
        input.Zielpfad = archive.path();
        input.Prefix = QStringLiteral("Ferien");
    }

    QTemporaryDir card;
    QTemporaryDir archive;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    ReadAhead readAhead{app};
    ScanInput input;
};

TEST_F(AListRebuild, stopsTheReadAheadBeforeTheActiveListIsReplaced)
{
    ASSERT_EQ(scanSource(app, input).end, ScanEnd::Done);
    readAhead.BildbereichVorlesen(1);
    ASSERT_TRUE(readAhead.hasThread());

    app.fileliste.clear();

    EXPECT_FALSE(readAhead.hasThread());
}

TEST_F(AListRebuild, stopsTheReadAheadBeforeTheActiveListIsRebound)
{
    ASSERT_EQ(scanSource(app, input).end, ScanEnd::Done);
    readAhead.BildbereichVorlesen(1);
    ASSERT_TRUE(readAhead.hasThread());

    app.bindActiveList(app.suchliste);

    EXPECT_FALSE(readAhead.hasThread());
    EXPECT_EQ(&app.activeList(), &app.suchliste);
}

// What a click on "Liste neu laden" during a scan did: a second scan inside
// the first that ended by starting the read-ahead on the list the first
// one was about to replace.
TEST_F(AListRebuild, aScanStartedInsideAScanCannotLeaveTheThreadOnTheOldList)
{
    bool nested = false;
    dialogs.onProgressStep = [&](int position) {
        if (nested || position != 3)
            return;
        nested = true;
        ASSERT_EQ(scanSource(app, input).end, ScanEnd::Done);
        readAhead.BildbereichVorlesen(1);
        ASSERT_TRUE(readAhead.hasThread());
    };

    ASSERT_EQ(scanSource(app, input).end, ScanEnd::Done);

    ASSERT_TRUE(nested);
    EXPECT_FALSE(readAhead.hasThread());
    ASSERT_EQ(app.fileliste.lastIndex(), 8);
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(app.fileliste[i].FileName, QStringLiteral("IMG_%1.JPG").arg(i));
    // The read-ahead works on the new list as on any other.
    readAhead.BildbereichVorlesen(1);
    readAhead.StopThread();
    EXPECT_TRUE(readAhead.readFoto(2));
    EXPECT_FALSE(app.fileliste[2].Image.isNull());
}

}  // namespace
