// SPDX-License-Identifier: GPL-3.0-or-later
// The reorganisation window on a real desktop: focus moves as a window
// manager and a real pointer move it, which offscreen only imitates.
#include "AppState.h"
#include "Controls.h"
#include "CoreTexts.h"
#include "DemoCard.h"
#include "FakeDesktopShell.h"
#include "PhotoGrid.h"
#include "QtPrinters.h"
#include "ReadAhead.h"
#include "RealInput.h"
#include "Roster.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "frmFotoanzeige.h"
#include "frmReorg.h"

#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

class TheReorgWindowOnADesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skips unless run under the real desktop set up by scripts/with-desktop, because focus
        // here comes from a window manager and real pointer input.
        if (!onRealDesktop())
            GTEST_SKIP() << "needs the desktop of scripts/with-desktop";
        SettingsStore store;
        // firstrun fills app.settings first. The store then names the companion folders "RAW" and
        // "JPG", and the RAW extensions are set to cr2 and nef.
        firstrun(store, app.settings, core::kVersionText);
        store.write(QStringLiteral("RawOrdner"), QStringLiteral("RAW"));
        store.write(QStringLiteral("JpgOrdner"), QStringLiteral("JPG"));
        app.settings.RawExtension = QStringLiteral("cr2,nef");
        // Rebuilds the extension list from RawExtension. It must follow the assignment, or the old
        // list stays in use.
        BuildRawExtensionList(app.settings);
    }
    // Closes the window after each test so no window is left open for the next.
    void TearDown() override { window.close(); }

    QString put(const QString& relative, const fixture::Bytes& bytes)
    {
        return camera::put(QDir(root.path()), relative, bytes);
    }
    QStringList paths()
    {
        // Reads column 0 of each row from row 1 onward; row 0 is not taken.
        QStringList texts;
        for (int row = 1; row < window.grid().rowCount(); ++row)
            texts << window.grid().cell(0, row);
        return texts;
    }

    // Members are built in declaration order: app needs dialogs and shell, readAhead needs app,
    // and viewer and window need both. wired therefore runs last.
    TempHome home;
    QTemporaryDir root;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    ReadAhead readAhead{app};
    TFormFotoanzeige viewer{app, readAhead};
    TFormReorg window{app, readAhead};
    // The initializer runs once during construction and connects the reorganisation window to the
    // viewer before any test body runs.
    bool wired = [this] {
        Roster::wireReorg(window, viewer);
        return true;
    }();
};

TEST_F(TheReorgWindowOnADesktop, keepsATypedRawFolderWhenTheUserClicksIntoTheMasterFieldAndOut)
{
    const QString master = put("Master/A.JPG", camera::cameraJpg({"2024:06:01 10:00:00"}));
    put("Master/RAW/A.CR2", camera::cameraRaw({}));
    const QString raw2 = put("Master/RAW2/A.CR2", camera::cameraRaw({}));
    window.showWithMasterFolder(root.filePath("Master"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* masterField = control<QLineEdit>(window, "EditMasterPfad");
    auto* rawField = control<QLineEdit>(window, "EditRAWPfad");
    // Master/RAW exists as a subfolder, so the RAW field starts on it.
    ASSERT_EQ(rawField->text(), root.filePath("Master/RAW"));

    // The user makes "RAW" into "RAW2" and presses Return.
    RealInput input;
    input.click(rawField);
    ASSERT_TRUE(waitUntil([&] { return rawField->hasFocus(); }, 5000));
    input.key("End");
    input.key("2");
    input.key("Return");
    // Return must rebuild the list from RAW2. The wait shows the list's paths if it times out.
    ASSERT_TRUE(waitUntil([&] { return paths().contains(raw2); }, 5000)) << paths().join(u' ').toStdString();

    // Into the master field and out again onto the list, changing nothing.
    input.click(masterField);
    ASSERT_TRUE(waitUntil([&] { return masterField->hasFocus(); }, 5000));
    auto* grid = control<QTableView>(window, "SGReorg");
    // Clicks the centre of row 1's first cell, moving focus from the master field onto the list
    // the way a user would.
    input.click(grid->viewport(), grid->visualRect(grid->model()->index(1, 0)).center());
    ASSERT_TRUE(waitUntil([&] { return !masterField->hasFocus(); }, 5000));
    // Lets pending events run for 200 ms after focus leaves, so any late handling of the focus
    // change has happened before the checks.
    letEventsRun(200);

    EXPECT_EQ(rawField->text(), root.filePath("Master/RAW2"));
    // The list must still hold only the master and RAW2's file; Master/RAW/A.CR2 must not come
    // back.
    EXPECT_EQ(paths(), QStringList({master, raw2}));
}

}  // namespace
