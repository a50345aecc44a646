// SPDX-License-Identifier: GPL-3.0-or-later
// The full-screen viewer and its navigation window on a real desktop
// (scripts/with-desktop: Xvfb at 1920 x 1080 with openbox): a real pointer
// that leaves a held button, real keys that go to the active window, and a
// window manager that stacks the windows.
#include "AppState.h"
#include "Controls.h"
#include "FakeDesktopShell.h"
#include "PhotoGrid.h"
#include "ReadAhead.h"
#include "Roster.h"
#include "RealInput.h"
#include "ScriptedDialogs.h"
#include "ViewerFixtures.h"
#include "ViewerImage.h"
#include "WaitUntil.h"
#include "frmFotoanzeige.h"
#include "frmnavigation.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

using namespace lumora;

namespace {

constexpr int kLimitMs = 10'000;  // far above what any wait here needs

class TheViewerOnADesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onRealDesktop())
            GTEST_SKIP() << "needs scripts/with-desktop";
        ASSERT_TRUE(dir.isValid());
        app.settings.AnzahlBilderVorlesen = 0;
        app.bindActive(app.fileliste, &grid);
        // The window that opens the viewer, as the main window does.
        view.setModel(&grid);
        view.setGeometry(100, 100, 500, 400);
        view.show();
        ASSERT_TRUE(waitUntil([this] { return view.isActiveWindow(); }, kLimitMs));
    }
    void TearDown() override
    {
        navigation.hide();
        viewer.hide();
    }

    // A real JPEG bigger than the screen, so that its own pixel size differs
    // from the fitted view.
    void photos(int count)
    {
        for (int i = 1; i <= count; ++i) {
            const QString path = dir.filePath(QStringLiteral("IMG_%1.JPG").arg(i));
            ASSERT_TRUE(writeJpeg(path, quadrantPicture(2400, 1600)));
            addRecord(app.fileliste, path);
        }
        grid.setRowCount(app.fileliste.count());
    }
    void openWithNavigation()
    {
        grid.setCurrentRow(1);
        ASSERT_TRUE(viewer.openViewer());
        ASSERT_TRUE(waitUntil([this] { return viewer.isActiveWindow() && !picture().isNull(); }, kLimitMs));
        viewer.setNavigationWanted(true);
        navigation.show();
        ASSERT_TRUE(waitUntil([this] { return input.standsAbove(&navigation, &viewer); }, kLimitMs));
        placed(navigation);
    }
    // Waits until the window manager has placed the window for good: Qt
    // learns where the frame put it only some time after it is shown.
    static void placed(const QWidget& window)
    {
        ASSERT_TRUE(
            waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, kLimitMs));
        QPoint before;
        ASSERT_TRUE(waitUntil(
            [&] {
                const QPoint now = window.mapToGlobal(QPoint());
                settle();
                const bool same = now == before && now == window.mapToGlobal(QPoint());
                before = now;
                return same;
            },
            kLimitMs));
    }
    QImage picture() { return viewer.visibleImage()->picture(); }
    QRect shownAt() { return viewer.visibleImage()->geometry(); }
    QPushButton* button(const char* name) { return control<QPushButton>(navigation, name); }
    static void settle() { letEventsRun(300); }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    ReadAhead readAhead{app};
    PhotoGrid grid{QStringLiteral("StringGrid1"),
                   app.fileliste,
                   {{QStringLiteral("Filename"), 100, Qt::AlignLeft,
                     [](const TBildrecord& e, int) { return e.FileName; }}}};
    QTableView view;
    TFormFotoanzeige viewer{app, readAhead};
    TFormNavigation navigation{app, viewer};
    bool wired = [this] {
        Roster::wireViewer(viewer, navigation);
        return true;
    }();
    RealInput input;
};

TEST_F(TheViewerOnADesktop, magnifiesWhileTheZoomButtonIsHeldThoughThePointerLeavesIt)
{
    photos(1);
    openWithNavigation();
    const QRect fitted = shownAt();
    ASSERT_EQ(fitted, QRect(150, 1, 1620, 1080));

    input.moveTo(button("btnZoom")->mapToGlobal(button("btnZoom")->rect().center()));
    input.press(Qt::LeftButton);
    // Magnified around the screen centre, and the pointer went there: off the button.
    ASSERT_TRUE(waitUntil([this] { return shownAt().size() == QSize(2400, 1600); }, kLimitMs));
    ASSERT_TRUE(waitUntil([this] { return input.pointer() == QPoint(960, 540); }, kLimitMs));
    settle();
    EXPECT_EQ(shownAt().size(), QSize(2400, 1600)) << "still held";

    input.release(Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return shownAt() == fitted; }, kLimitMs));
    EXPECT_TRUE(navigation.isVisible());
}

TEST_F(TheViewerOnADesktop, takesZAndEAfterAClickOnANavigationButton)
{
    photos(2);
    openWithNavigation();
    input.click(button("btnNext"));
    ASSERT_TRUE(waitUntil([this] { return grid.currentRow() == 2; }, kLimitMs));
    ASSERT_TRUE(waitUntil([this] { return navigation.isActiveWindow(); }, kLimitMs));

    input.key(QStringLiteral("e"));
    EXPECT_TRUE(waitUntil([this] { return viewer.exifOverlayVisible(); }, kLimitMs));
    input.key(QStringLiteral("z"));
    EXPECT_TRUE(waitUntil([this] { return navigation.zoomLocked(); }, kLimitMs));
    EXPECT_TRUE(waitUntil([this] { return shownAt().size() == QSize(2400, 1600); }, kLimitMs));

    // And in the viewer itself, once it has the focus again.
    input.click(&viewer, QPoint(5, 5));
    ASSERT_TRUE(waitUntil([this] { return viewer.isActiveWindow(); }, kLimitMs));
    input.key(QStringLiteral("e"));
    EXPECT_TRUE(waitUntil([this] { return !viewer.exifOverlayVisible(); }, kLimitMs));
    input.key(QStringLiteral("z"));
    EXPECT_TRUE(waitUntil([this] { return !navigation.zoomLocked(); }, kLimitMs));
}

TEST_F(TheViewerOnADesktop, takesTheNavigationWindowAlongAndKeepsItAboveAtEveryShowing)
{
    photos(2);
    openWithNavigation();
    // Escape with the keyboard at the viewer: the navigation window leaves
    // the screen too, so that none of its buttons steps or marks behind the
    // user's back.
    input.click(&viewer, QPoint(5, 5));
    ASSERT_TRUE(waitUntil([this] { return viewer.isActiveWindow(); }, kLimitMs));
    input.key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitUntil([this] { return !viewer.isVisible(); }, kLimitMs));
    const auto onScreen = [this](const QWidget& window) {
        const std::vector<unsigned long> managed = input.stackingOrder();
        return std::find(managed.begin(), managed.end(), window.winId()) != managed.end();
    };
    EXPECT_TRUE(waitUntil([&] { return !navigation.isVisible() && !onScreen(navigation); }, kLimitMs));

    // "Vollbild" again: it comes back above the viewer.
    openWithNavigation();

    // Closed with "Schliessen", it comes back above the viewer with the right button.
    input.click(button("btnClose"));
    ASSERT_TRUE(waitUntil([this] { return !navigation.isVisible(); }, kLimitMs));
    input.click(&viewer, QPoint(5, 5), Qt::RightButton);
    EXPECT_TRUE(waitUntil([this] { return input.standsAbove(&navigation, &viewer); }, kLimitMs));
}

TEST_F(TheViewerOnADesktop, vollbildBringsTheViewerToTheFrontAndDoesNotOpenItWithoutAPhoto)
{
    photos(1);
    grid.setCurrentRow(1);
    ASSERT_TRUE(viewer.openViewer());
    ASSERT_TRUE(waitUntil([this] { return viewer.isActiveWindow() && !picture().isNull(); }, kLimitMs));

    // The window that opened it comes to the front, over the viewer.
    view.raise();
    view.activateWindow();
    ASSERT_TRUE(waitUntil([this] { return input.standsAbove(&view, &viewer); }, kLimitMs));
    EXPECT_TRUE(viewer.openViewer());
    EXPECT_TRUE(waitUntil([this] { return input.standsAbove(&viewer, &view); }, kLimitMs));
    viewer.hide();

    // A RAW in the last row, with no JPG after it: the end notice, no viewer.
    addRecord(app.fileliste, dir.filePath(QStringLiteral("IMG_1.CR2")));
    grid.setRowCount(app.fileliste.count());
    grid.setCurrentRow(2);
    EXPECT_FALSE(viewer.openViewer());
    settle();
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(dialogs.shown.last(), QStringLiteral("das letzte Bild (JPG) ist erreicht."));
}

}  // namespace
