// SPDX-License-Identifier: GPL-3.0-or-later
// Culling a card: the viewer opened from the main window over a generated
// card, stepped through and marked with the keys, the marks seen in the main
// grid and its counter.
#include "AppState.h"
#include "Controls.h"
#include "CoreTexts.h"
#include "DemoCard.h"
#include "FakeDesktopShell.h"
#include "Marks.h"
#include "PhotoGrid.h"
#include "PhotoSteps.h"
#include "QtDialogs.h"
#include "QtPrinters.h"
#include "ReadAhead.h"
#include "Roster.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "TempHome.h"
#include "ViewerImage.h"
#include "WaitUntil.h"
#include "frmFotoanzeige.h"
#include "frmHauptfenster.h"
#include "frmnavigation.h"
#include "msgTimed.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// Fixture for the viewer tests: a temporary card with four shots, one of them also as a RAW file,
// and a settings file that points the source at the card's DCIM folder and the target at a second
// temporary folder. Members are built in declaration order, and app takes dialogs and shell,
// readAhead takes app, so that order must hold; roster is created only in SetUp.
class CullingACard : public ::testing::Test {
protected:
    // Card files and settings are written before the Roster is created, so what the main window
    // lists comes from them.
    void SetUp() override
    {
        // Four shots; the second one also as RAW; the third one upright.
        const QDir folder(card.path());
        camera::put(folder, "DCIM/IMG_0001.JPG",
                    camera::cameraJpg({"2024:06:01 10:00:00"}, camera::noiseJpeg(160, 120, 1)));
        camera::put(folder, "DCIM/IMG_0002.JPG", camera::cameraJpg({"2024:06:01 10:01:00"}));
        // The CR2 shares the second shot's name and time; the test expects one mark on that shot
        // to reach both of its rows.
        camera::put(folder, "DCIM/IMG_0002.CR2", camera::cameraRaw({"2024:06:01 10:01:00"}));
        camera::put(folder, "DCIM/IMG_0003.JPG", camera::cameraJpg({"2024:06:01 10:02:00", "Canon", 6}));
        camera::put(folder, "DCIM/IMG_0004.JPG", camera::cameraJpg({"2024:06:01 10:03:00"}));
        SettingsStore store;
        SettingsValues firstStart;
        // firstrun writes the first-start values first, and the write below then overrides only
        // the named keys; the viewer test depends on a first-start value ("Navigation") that is
        // left as it is.
        firstrun(store, firstStart, core::kVersionText);
        // With ImportFormat "ALLE" the grid is expected to list all five files, the CR2 included.
        store.write({{QStringLiteral("Quellpfad"), card.filePath(QStringLiteral("DCIM"))},
                     {QStringLiteral("Zielpfad"), archive.path()},
                     {QStringLiteral("Prefix"), QStringLiteral("Hochzeit")},
                     {QStringLiteral("ImportFormat"), QStringLiteral("ALLE")},
                     {QStringLiteral("ErsteSchritte"), QStringLiteral("N")}});
        roster = std::make_unique<Roster>(app, readAhead);
        // The main window must be shown and active before the file list becomes the active list
        // that the wait below polls.
        main().show();
        QApplication::setActiveWindow(&main());
        ASSERT_TRUE(
            waitUntil([this] { return &app.activeList() == &app.fileliste && app.activeGrid(); }, 5000));
        // Six rows are one header row plus the five files; on failure, any dialog texts are
        // printed to show why loading stopped.
        ASSERT_EQ(main().grid().rowCount(), 6) << dialogs.shown.join(" | ").toStdString();
    }
    // Hides the viewer and navigation windows that a test may have opened, then closes the main
    // window.
    void TearDown() override
    {
        viewer().hide();
        roster->FormNavigation->hide();
        main().close();
    }

    TForm1& main() { return *roster->Form1; }
    TFormFotoanzeige& viewer() { return *roster->FormFotoanzeige; }
    QTableView* mainGrid() { return control<QTableView>(main(), "StringGrid1"); }
    // Skips row 0, the header, and looks up the Mark column by its title; with six rows it returns
    // five texts in grid order.
    QStringList marks()
    {
        QStringList texts;
        PhotoGrid& grid = main().grid();
        for (int row = 1; row < grid.rowCount(); ++row)
            texts << grid.cell(ColumnByTitle(grid, QStringLiteral("Mark")), row);
        return texts;
    }
    // Column 1 of the SGMark table. After two "M" rows and one "D" row, row 0 reads "2" and row 1
    // reads "1".
    QString counter(int row) { return control<QTableWidget>(main(), "SGMark")->item(row, 1)->text(); }
    // The current file name is read from the navigation window's label, not from the viewer.
    QString shownFile() { return control<QLabel>(*roster->FormNavigation, "lblFilename")->text(); }
    void press(Qt::Key key) { QTest::keyClick(&viewer(), key); }

    TempHome home;
    QTemporaryDir card;
    QTemporaryDir archive;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    ReadAhead readAhead{app};
    // Held by pointer so it can be made in SetUp, after the card and settings exist.
    std::unique_ptr<Roster> roster;
};

TEST_F(CullingACard, stepsAndMarksInTheViewerAndTheMainWindowShowsTheMarksAtOnce)
{
    // The viewer is opened from the button; the wait then covers both showing the window and
    // loading the first picture.
    QTest::mouseClick(control<QPushButton>(main(), "btnVollbild"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [this] { return viewer().isVisible() && !viewer().visibleImage()->picture().isNull(); }, 5000));
    EXPECT_TRUE(roster->FormNavigation->isVisible()) << "\"Navigation\" is \"anzeigen\" from the first start";
    EXPECT_EQ(shownFile(), "IMG_0001.JPG");

    // Keys go straight to the viewer widget. Each Right moves one photo, and the label follows it.
    press(Qt::Key_Right);
    EXPECT_EQ(shownFile(), "IMG_0002.JPG");
    press(Qt::Key_M);  // the shot: its JPG and its RAW
    // From IMG_0002.JPG, Right skips the CR2 row, because that shot's JPG was just shown.
    press(Qt::Key_Right);
    EXPECT_EQ(shownFile(), "IMG_0003.JPG") << "the RAW is passed over";
    EXPECT_EQ(viewer().visibleImage(), control<ViewerImage>(viewer(), "ImageHoch"));
    press(Qt::Key_Right);
    press(Qt::Key_D);
    // Right on the last photo does not wrap: it shows exactly one notice and stays on
    // IMG_0004.JPG.
    press(Qt::Key_Right);
    EXPECT_EQ(dialogs.shown, QStringList{"das letzte Bild (JPG) ist erreicht."});
    EXPECT_EQ(shownFile(), "IMG_0004.JPG");

    // Seen in the main window while the viewer still shows.
    EXPECT_EQ(marks(), (QStringList{"", "M", "M", "", "D"}));
    EXPECT_TRUE(control<QTableWidget>(main(), "SGMark")->isVisibleTo(&main()));
    EXPECT_EQ(counter(0), "2");
    EXPECT_EQ(counter(1), "1");
    // The main grid's current row has followed the viewer to row 5, IMG_0004.JPG.
    EXPECT_EQ(main().grid().currentRow(), 5);

    press(Qt::Key_Escape);
    EXPECT_FALSE(viewer().isVisible());
    // One open and one close of the viewer make exactly one hideTaskbar and one showTaskbar call
    // on the shell.
    EXPECT_EQ(shell.arguments("hideTaskbar").size(), 1);
    EXPECT_EQ(shell.arguments("showTaskbar").size(), 1);
    // Back in the main window, the excluded photo is not imported.
    QApplication::setActiveWindow(&main());
    ASSERT_TRUE(waitUntil([this] { return mainGrid()->hasFocus(); }, 5000));
    // Row 5 is the photo marked "D"; its Warnung cell carries the text that it will not be
    // imported.
    EXPECT_EQ(main().grid().cell(ColumnByTitle(main().grid(), QStringLiteral("Warnung")), 5),
              "wird nicht importiert");
}

TEST_F(CullingACard, opensTheViewerWithEnterAtTheCurrentPhotoOrTheJpgAfterARawRow)
{
    main().grid().setCurrentRow(1);
    mainGrid()->setFocus();
    // Key_Return on the focused grid opens the viewer at the current row, here row 1.
    QTest::keyClick(mainGrid(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return viewer().isVisible() && shownFile() == "IMG_0001.JPG"; }, 5000));
    press(Qt::Key_Escape);
    ASSERT_FALSE(viewer().isVisible());

    QApplication::setActiveWindow(&main());
    main().grid().setCurrentRow(3);  // IMG_0002.CR2
    mainGrid()->setFocus();
    // Key_Enter, the keypad key, also opens the viewer. From the CR2 row it opens at the next JPG,
    // and the grid moves to that row, row 4.
    QTest::keyClick(mainGrid(), Qt::Key_Enter);
    ASSERT_TRUE(waitUntil([this] { return viewer().isVisible() && shownFile() == "IMG_0003.JPG"; }, 5000));
    EXPECT_EQ(main().grid().currentRow(), 4);
}

// With the real message windows: a notice of the viewer stands above it,
// not above the main window that the full-screen viewer covers.
TEST(TheViewersNotices, standAboveTheFullScreenViewer)
{
    TempHome home;
    QTemporaryDir card;
    camera::put(QDir(card.path()), "DCIM/IMG_0001.JPG", camera::cameraJpg({"2024:06:01 10:00:00"}));
    SettingsStore store;
    SettingsValues firstStart;
    firstrun(store, firstStart, core::kVersionText);
    store.write({{QStringLiteral("Quellpfad"), card.filePath(QStringLiteral("DCIM"))},
                 {QStringLiteral("Zielpfad"), card.path()},
                 {QStringLiteral("ErsteSchritte"), QStringLiteral("N")}});
    QtDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    ReadAhead readAhead{app};
    Roster roster(app, readAhead);
    // The real dialogs get the application's windows, so a notice can be placed relative to the
    // window in front.
    dialogs.setWindows(roster.Form1, roster.FormMSG, roster.FormMsgTimed, roster.FormProgress);
    roster.Form1->show();
    QApplication::setActiveWindow(roster.Form1);
    // Two rows: the header and the one photo.
    ASSERT_EQ(roster.Form1->grid().rowCount(), 2);

    TFormFotoanzeige& viewer = *roster.FormFotoanzeige;
    viewer.show();
    QApplication::setActiveWindow(&viewer);
    ASSERT_TRUE(waitUntil([&] { return !viewer.visibleImage()->picture().isNull(); }, 5000));
    // Sampled by a 5 ms timer while the key click runs, because the notice is only shown for a
    // limited time. owner stays null if the timer never sees the notice visible.
    QWindow* owner = nullptr;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (roster.FormMsgTimed->isVisible() && roster.FormMsgTimed->windowHandle())
            owner = roster.FormMsgTimed->windowHandle()->transientParent();
    });
    look.start(5);
    QTest::keyClick(&viewer, Qt::Key_Right);  // past the last photo: the notice for a second
    look.stop();
    // The notice's transient parent is the viewer's window, not the main window.
    EXPECT_EQ(owner, viewer.windowHandle());
    viewer.hide();
    roster.Form1->close();
}

// The setting read from the settings file at the start decides whether the
// viewer shows a RAW file that has no JPG: on, it is stepped to; "0" steps
// over every RAW row, as the viewer did before it showed RAW files at all.
TEST(TheSettingRawImVollbild, decidesAtTheStartWhetherTheViewerShowsARawFileWithoutAJpg)
{
    struct Case {
        const char* stored;
        const char* second;  // the file the arrow key steps to from the first
    };
    // "1" lets Right step onto the lone CR2; "0" steps over it to IMG_0003.JPG. Each pass builds
    // its own home, card, settings and Roster, so each value is read at a fresh start.
    for (const Case c : {Case{"1", "IMG_0002.CR2"}, Case{"0", "IMG_0003.JPG"}}) {
        SCOPED_TRACE(c.stored);
        TempHome home;
        QTemporaryDir card;
        const QDir folder(card.path());
        camera::put(folder, "DCIM/IMG_0001.JPG", camera::cameraJpg({"2024:06:01 10:00:00"}));
        camera::put(folder, "DCIM/IMG_0002.CR2", camera::cameraRaw({"2024:06:01 10:01:00"}));
        camera::put(folder, "DCIM/IMG_0003.JPG", camera::cameraJpg({"2024:06:01 10:02:00"}));
        SettingsStore store;
        SettingsValues firstStart;
        firstrun(store, firstStart, core::kVersionText);
        store.write({{QStringLiteral("Quellpfad"), card.filePath(QStringLiteral("DCIM"))},
                     {QStringLiteral("Zielpfad"), card.path()},
                     {QStringLiteral("RAWimVollbild"), QString::fromLatin1(c.stored)},
                     {QStringLiteral("ErsteSchritte"), QStringLiteral("N")}});
        ScriptedDialogs dialogs;
        FakeDesktopShell shell;
        AppState app{dialogs, shell};
        ReadAhead readAhead{app};
        Roster roster(app, readAhead);
        roster.Form1->show();
        QApplication::setActiveWindow(roster.Form1);
        // Four rows: the header plus three files.
        ASSERT_EQ(roster.Form1->grid().rowCount(), 4);
        TFormFotoanzeige& viewer = *roster.FormFotoanzeige;
        auto* fileName = control<QLabel>(*roster.FormNavigation, "lblFilename");

        QTest::mouseClick(control<QPushButton>(*roster.Form1, "btnVollbild"), Qt::LeftButton);
        ASSERT_TRUE(
            waitUntil([&] { return viewer.isVisible() && fileName->text() == u"IMG_0001.JPG"; }, 5000));
        QTest::keyClick(&viewer, Qt::Key_Right);
        EXPECT_EQ(fileName->text(), QLatin1String(c.second));
        // Whichever file is reached, a picture is loaded, and no dialog appears for the RAW file.
        EXPECT_FALSE(viewer.visibleImage()->picture().isNull());
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(" | ").toStdString();
        viewer.hide();
        roster.FormNavigation->hide();
        roster.Form1->close();
    }
}

}  // namespace
