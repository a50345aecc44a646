// SPDX-License-Identifier: GPL-3.0-or-later
// The full-screen viewer and its navigation window driven with real keys
// and clicks over real JPEG files. The offscreen screen is 800 x 800.
#include "AppState.h"
#include "Controls.h"
#include "FakeDesktopShell.h"
#include "PhotoGrid.h"
#include "PhotoSteps.h"
#include "ReadAhead.h"
#include "Roster.h"
#include "ScriptedDialogs.h"
#include "ViewerFixtures.h"
#include "ViewerImage.h"
#include "WaitUntil.h"
#include "frmFotoanzeige.h"
#include "frmnavigation.h"

#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace lumora;

namespace {
// The notices at the two ends of the list.
const QString kLastPhotoReached = QStringLiteral("das letzte Bild (JPG) ist erreicht.");
const QString kFirstPhotoReached = QStringLiteral("das erste Bild (JPG) ist erreicht.");

const QString kUnreadable = QStringLiteral(" konnte nicht gelesen werden in FormFotoanzeige.FotoAnzeigen");

class TheViewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(800, 800));
        // The photos are read when shown; the read-ahead has its own tests.
        app.settings.AnzahlBilderVorlesen = 0;
        app.bindActive(app.fileliste, &grid);
        view.setModel(&grid);
        view.show();
        navigation.hide();
    }
    void TearDown() override
    {
        navigation.hide();
        viewer.hide();
    }

    // A real JPEG of the given size; orientation 6 or 8 turns it upright
    // when it is read, so a 300 x 200 file becomes a 200 x 300 picture.
    TBildrecord& photo(const QString& name, QSize size = {300, 200}, int orientation = 1)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeJpeg(path, quadrantPicture(size.width(), size.height())));
        return added(path, orientation);
    }
    TBildrecord& raw(const QString& name) { return added(dir.filePath(name), 1); }
    // A RAW file in a camera's layout whose preview is a real JPEG.
    TBildrecord& rawPhoto(const QString& name, QSize size = {300, 200}, int orientation = 1)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeRaw(path, quadrantPicture(size.width(), size.height()), orientation));
        return added(path, orientation);
    }
    TBildrecord& added(const QString& path, int orientation)
    {
        TBildrecord& e = addRecord(app.fileliste, path, orientation);
        e.NameStem = e.FileName.section(u'.', 0, 0).toUpper();
        grid.setRowCount(app.fileliste.count());
        return e;
    }

    // Opens the viewer at a row as the windows that own a list do: show().
    void open(int row)
    {
        grid.setCurrentRow(row);
        viewer.show();
        ASSERT_TRUE(waitUntil([this] { return viewer.isVisible() && !picture().isNull(); }, 5000))
            << dialogs.shown.join(" | ").toStdString();
    }
    ViewerImage* quer() { return control<ViewerImage>(viewer, "ImageQuer"); }
    ViewerImage* hoch() { return control<ViewerImage>(viewer, "ImageHoch"); }
    QImage picture() { return viewer.visibleImage()->picture(); }
    QRect shownAt() { return viewer.visibleImage()->geometry(); }
    void key(QWidget* window, Qt::Key k) { QTest::keyClick(window, k); }
    QPushButton* button(const char* name) { return control<QPushButton>(navigation, name); }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    ReadAhead readAhead{app};
    PhotoGrid grid{QStringLiteral("StringGrid1"),
                   app.fileliste,
                   {{QStringLiteral("Filename"), 100, Qt::AlignLeft,
                     [](const TBildrecord& e, int) { return e.FileName; }},
                    {QStringLiteral("Mark"), 36, Qt::AlignCenter, {}}}};
    QTableView view;
    TFormFotoanzeige viewer{app, readAhead};
    TFormNavigation navigation{app, viewer};
    bool wired = [this] {
        Roster::wireViewer(viewer, navigation);
        return true;
    }();
};

TEST_F(TheViewer, fillsThePrimaryScreenAndKeepsTheScreenSaverOffWhileItShows)
{
    photo("a.jpg");
    open(1);
    EXPECT_TRUE(viewer.windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(viewer.geometry(), QGuiApplication::primaryScreen()->geometry());
    // 300 x 200 on 800 x 800: as wide as the screen, centred; a left of 0 becomes 1.
    EXPECT_EQ(shownAt(), QRect(1, 133, 800, 533));
    EXPECT_TRUE(quer()->isVisible());
    EXPECT_FALSE(hoch()->isVisible());
    EXPECT_EQ(shell.arguments("hideTaskbar").size(), 1);
    EXPECT_EQ(shell.calls.size(), 1u);

    key(&viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(shell.arguments("showTaskbar").size(), 1);
}

TEST_F(TheViewer, showsAPortraitPhotoUprightInTheOtherControl)
{
    photo("a.jpg", {600, 400}, 6);
    open(1);
    EXPECT_TRUE(hoch()->isVisible());
    EXPECT_FALSE(quer()->isVisible());
    EXPECT_EQ(picture().size(), QSize(400, 600));
    EXPECT_EQ(shownAt(), QRect(133, 1, 533, 800));
    // The navigation window names the photo.
    EXPECT_EQ(control<QLabel>(navigation, "lblFilename")->text(), "a.jpg");
}

TEST_F(TheViewer, opensOnTheNextJpgWhenTheCurrentRowIsARawFileItDoesNotShow)
{
    app.settings.RAWimVollbild = false;  // the viewer shows JPGs only
    photo("a.jpg");
    raw("b.CR2");
    photo("c.jpg", {200, 300});
    open(2);
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_EQ(picture().size(), QSize(200, 300));
}

TEST_F(TheViewer, stepsWithTheArrowKeysOverRawFilesAndSaysWhenAnEndIsReached)
{
    photo("a.jpg");
    raw("a.CR2");
    photo("b.jpg", {200, 300});
    open(1);
    for (const Qt::Key k : {Qt::Key_Right, Qt::Key_Down}) {
        grid.setCurrentRow(1);
        key(&viewer, k);
        EXPECT_EQ(grid.currentRow(), 3);
        EXPECT_EQ(picture().size(), QSize(200, 300));
    }
    key(&viewer, Qt::Key_Right);
    EXPECT_EQ(dialogs.shown, QStringList{kLastPhotoReached});
    EXPECT_EQ(grid.currentRow(), 3);
    key(&viewer, Qt::Key_Left);
    EXPECT_EQ(grid.currentRow(), 1);
    key(&viewer, Qt::Key_Up);
    EXPECT_EQ(dialogs.shown.last(), kFirstPhotoReached);
}

TEST_F(TheViewer, inRefineModeShowsOnlyMarkedPhotos)
{
    app.settings.RAWimVollbild = false;  // the viewer shows JPGs only
    photo("a.jpg");
    photo("b.jpg").Mark = PhotoMark::Keep;
    raw("c.CR2").Mark = PhotoMark::Keep;
    photo("d.jpg");
    photo("e.jpg").Mark = PhotoMark::Delete;
    app.RefineMode = true;
    open(1);
    key(&viewer, Qt::Key_Right);
    EXPECT_EQ(grid.currentRow(), 2);
    key(&viewer, Qt::Key_Right);
    EXPECT_EQ(grid.currentRow(), 5);
    key(&viewer, Qt::Key_Right);
    EXPECT_EQ(dialogs.shown, QStringList{kLastPhotoReached});
    EXPECT_EQ(grid.currentRow(), 5);
}

TEST_F(TheViewer, showsRawFilesWithoutAJpgFromTheirPreviewAndStepsOverThoseBesideOne)
{
    photo("a.jpg");
    rawPhoto("a.CR2");                                        // beside its JPG: stepped over
    rawPhoto("b.CR2", {200, 300});                            // alone: shown
    rawPhoto("c.CR2", {300, 200}, 6).Mark = PhotoMark::Keep;  // alone, turned
    open(1);
    key(&viewer, Qt::Key_Right);
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_EQ(picture().size(), QSize(200, 300));
    // "M" marks the RAW row itself.
    key(&viewer, Qt::Key_M);
    EXPECT_EQ(app.fileliste[3].Mark, PhotoMark::Keep);
    key(&viewer, Qt::Key_Right);
    EXPECT_EQ(grid.currentRow(), 4);
    EXPECT_TRUE(hoch()->isVisible());
    EXPECT_EQ(picture().size(), QSize(200, 300));
    key(&viewer, Qt::Key_Right);
    EXPECT_EQ(dialogs.shown, QStringList{kLastPhotoReached});
    EXPECT_EQ(grid.currentRow(), 4);  // the end leaves the row on the RAW shown
    key(&viewer, Qt::Key_Left);
    EXPECT_EQ(grid.currentRow(), 3);
    key(&viewer, Qt::Key_Left);
    EXPECT_EQ(grid.currentRow(), 1);

    // Refine mode: the marked RAW rows only.
    app.RefineMode = true;
    key(&viewer, Qt::Key_Right);
    EXPECT_EQ(grid.currentRow(), 3);
    key(&viewer, Qt::Key_Right);
    EXPECT_EQ(grid.currentRow(), 4);
}

TEST_F(TheViewer, saysWhenARawPreviewIsSmallForTheScreen)
{
    rawPhoto("small.CR2", {300, 200});  // 60000 pixels of 640000
    rawPhoto("large.CR2", {800, 600});
    open(1);
    QLabel* notice = control<QLabel>(viewer, "LabelVorschau");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("Vorschau klein"));
    key(&viewer, Qt::Key_Right);
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(TheViewer, namesADamagedRawFileWithItsReasonAndGoesOn)
{
    rawPhoto("a.CR2");
    const QString cut = dir.filePath(QStringLiteral("b.CR2"));
    ASSERT_TRUE(writeRaw(cut, quadrantPicture(300, 200), 1, 400));  // ends inside its preview
    added(cut, 1);
    rawPhoto("c.CR2", {200, 300});
    open(1);
    key(&viewer, Qt::Key_Right);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("Foto ") + cut + kUnreadable +
                                            QStringLiteral("\nGrund: ")))
        << dialogs.shown[0].toStdString();
    EXPECT_EQ(grid.currentRow(), 1);  // the photo on screen keeps the row
    key(&viewer, Qt::Key_Right);
    EXPECT_EQ(grid.currentRow(), 3);  // the damaged one is passed over
    EXPECT_EQ(picture().size(), QSize(200, 300));
}

TEST_F(TheViewer, marksTheShotWithItsKeysAndShowsTheIndicator)
{
    photo("a.jpg");
    raw("a.CR2");
    open(1);
    auto* indicator = control<QLabel>(viewer, "ImageMark");
    const struct {
        Qt::Key key;
        PhotoMark mark;
    } steps[] = {{Qt::Key_M, PhotoMark::Keep},
                 {Qt::Key_D, PhotoMark::Delete},
                 {Qt::Key_L, PhotoMark::None},
                 {Qt::Key_Insert, PhotoMark::Keep},
                 {Qt::Key_Delete, PhotoMark::Delete}};
    for (const auto& s : steps) {
        key(&viewer, s.key);
        EXPECT_EQ(app.fileliste[1].Mark, s.mark) << s.key;
        EXPECT_EQ(app.fileliste[2].Mark, s.mark) << "the RAW of the shot";
        EXPECT_EQ(indicator->pixmap().isNull(), s.mark == PhotoMark::None);
    }
    EXPECT_EQ(grid.cell(1, 1), "D");
    EXPECT_EQ(app.markCounters.excluded, 2);
}

TEST_F(TheViewer, showsTheMetadataOverlayWithE)
{
    TBildrecord& e = photo("a.jpg");
    e.Make = QStringLiteral("Canon");
    e.ISO = 400;
    open(1);
    auto* overlay = control<QTableWidget>(viewer, "SGExif");
    EXPECT_FALSE(overlay->isVisible());
    key(&viewer, Qt::Key_E);
    EXPECT_TRUE(overlay->isVisible());
    ASSERT_EQ(overlay->rowCount(), 3);
    EXPECT_EQ(overlay->item(0, 0)->text(), "Marke");
    EXPECT_EQ(overlay->item(1, 1)->text(), "400");
    EXPECT_EQ(overlay->item(2, 1)->text(), "a.jpg");
    // Sized to its content: no scroll bar hides a row.
    EXPECT_GE(overlay->height(), overlay->rowHeight(0) * 3);
    EXPECT_GE(overlay->width(), overlay->columnWidth(0) + overlay->columnWidth(1));
    key(&viewer, Qt::Key_E);
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(TheViewer, magnifiesWhileTheLeftButtonIsHeldPansAndFitsAgainOnRelease)
{
    photo("a.jpg", {800, 800});
    open(1);
    const QRect fitted = shownAt();
    EXPECT_EQ(fitted, QRect(1, 1, 800, 800));

    // The wheel at 1: the factor stays 1 and says so; a step down makes it 2.
    QWheelEvent up(QPointF(400, 300), QPointF(400, 300), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(quer(), &up);
    EXPECT_EQ(viewer.zoomFactor(), 1);
    QWheelEvent down(QPointF(400, 300), QPointF(400, 300), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(quer(), &down);
    EXPECT_EQ(viewer.zoomFactor(), 2);
    EXPECT_EQ(dialogs.shown, (QStringList{"Zoom: 1x", "Zoom: 2x"}));
    EXPECT_EQ(shownAt(), fitted) << "the view changes only at the next click";

    // A click at the fitted centre: twice the pixel size, centred; the
    // pointer goes to the screen centre.
    QTest::mousePress(quer(), Qt::LeftButton, {}, QPoint(399, 399));  // the screen point 400,400
    EXPECT_EQ(shownAt(), QRect(-398, -398, 1600, 1600));
    QTest::mouseRelease(quer(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mousePress(quer(), Qt::LeftButton, {}, QPoint(1, 1));  // next to the top left corner
    EXPECT_EQ(shownAt().topLeft(), QPoint(398, 398));
    EXPECT_EQ(QCursor::pos(), viewer.mapToGlobal(QPoint(400, 400)));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(viewer.mapToGlobal(QPoint(380, 420))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(quer(), &move);
    EXPECT_EQ(shownAt().topLeft(), QPoint(378, 418));
    QTest::mouseRelease(quer(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(shownAt(), fitted);
}

TEST_F(TheViewer, withTheZoomLockShowsThePictureAtItsPixelSizeAlsoForAPortraitPhoto)
{
    photo("a.jpg", {1200, 1000}, 8);
    open(1);
    EXPECT_EQ(shownAt(), QRect(67, 1, 667, 800));
    key(&viewer, Qt::Key_Z);
    EXPECT_TRUE(control<QCheckBox>(navigation, "CheckZoomlock")->isChecked());
    // 1000 x 1200 around the screen centre; -99.5 and -198.5 round to even.
    EXPECT_EQ(shownAt(), QRect(-100, -198, 1000, 1200));
    QTest::mousePress(hoch(), Qt::LeftButton, {}, QPoint(500, 600));
    QTest::mouseRelease(hoch(), Qt::LeftButton, {}, QPoint(500, 600));
    EXPECT_EQ(shownAt(), QRect(-100, -198, 1000, 1200)) << "the lock holds after a click";
    key(&viewer, Qt::Key_Z);
    EXPECT_EQ(shownAt(), QRect(67, 1, 667, 800));
}

TEST_F(TheViewer, opensTheHelpAtItsTopicWithTheHelpKey)
{
    photo("a.jpg");
    open(1);
    key(&viewer, Qt::Key_F1);
    ASSERT_EQ(shell.arguments("openDocument").size(), 1);
    QFile redirect(shell.arguments("openDocument").front());
    ASSERT_TRUE(redirect.open(QIODevice::ReadOnly));
    EXPECT_TRUE(redirect.readAll().contains("#vollbild"));
}

TEST_F(TheViewer, bringsTheNavigationWindowWithTheRightButtonAtTheTopRight)
{
    photo("a.jpg");
    open(1);
    EXPECT_FALSE(navigation.isVisible());
    QTest::mouseClick(quer(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(navigation.isVisible());
    EXPECT_TRUE(viewer.navigationWanted());
    EXPECT_EQ(navigation.pos(), QPoint(800 - navigation.width() - 20, 5));
}

// ---- the navigation window ---------------------------------------------------

TEST_F(TheViewer, isSteeredByTheNavigationWindowsButtons)
{
    photo("a.jpg");
    photo("b.jpg", {400, 300});
    open(1);
    navigation.show();
    viewer.setNavigationWanted(true);
    QTest::mouseClick(button("btnNext"), Qt::LeftButton);
    EXPECT_EQ(grid.currentRow(), 2);
    QTest::mouseClick(button("btnMark"), Qt::LeftButton);
    EXPECT_EQ(app.fileliste[2].Mark, PhotoMark::Keep);
    QTest::mouseClick(button("btnDel"), Qt::LeftButton);
    EXPECT_EQ(app.fileliste[2].Mark, PhotoMark::Delete);
    QTest::mouseClick(button("btnPrev"), Qt::LeftButton);
    EXPECT_EQ(grid.currentRow(), 1);
    QTest::mouseClick(button("btnExif"), Qt::LeftButton);
    EXPECT_TRUE(viewer.exifOverlayVisible());

    // "Zoom" held: magnified around the screen centre; let go: fitted again.
    const QRect fitted = shownAt();
    QTest::mousePress(button("btnZoom"), Qt::LeftButton);
    EXPECT_EQ(shownAt(), QRect(250, 300, 300, 200));
    QTest::mouseRelease(button("btnZoom"), Qt::LeftButton);
    EXPECT_EQ(shownAt(), fitted);
    EXPECT_TRUE(navigation.isVisible());

    // "Schliessen" closes only this window, and it stays away after a magnification.
    QTest::mouseClick(button("btnClose"), Qt::LeftButton);
    EXPECT_FALSE(navigation.isVisible());
    EXPECT_FALSE(viewer.navigationWanted());
    EXPECT_TRUE(viewer.isVisible());
    QTest::mouseClick(quer(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(navigation.isVisible());
}

TEST_F(TheViewer, isClosedWithItsNavigationWindowByAlleSchliessenEscAndTheEscKey)
{
    photo("a.jpg");
    for (const auto& closeBoth : std::vector<std::function<void()>>{
             [this] { QTest::mouseClick(button("btnCloseAll"), Qt::LeftButton); },
             [this] { QTest::mouseClick(button("btnEsc"), Qt::LeftButton); },
             [this] { key(&navigation, Qt::Key_Escape); }}) {
        open(1);
        navigation.show();
        closeBoth();
        EXPECT_FALSE(viewer.isVisible());
        EXPECT_FALSE(navigation.isVisible());
    }
    EXPECT_EQ(shell.arguments("showTaskbar").size(), 3);
}

// However the viewer closes, its navigation window goes with it; shown
// without the viewer, it steps and marks nothing.
TEST_F(TheViewer, takesItsNavigationWindowAlongWhenItClosesAndLeavesTheGridAloneWithoutIt)
{
    photo("a.jpg");
    photo("b.jpg");
    for (const auto& closeViewer :
         std::vector<std::function<void()>>{[this] { key(&viewer, Qt::Key_Escape); },
                                            [this] { viewer.close(); }, [this] { viewer.hide(); }}) {
        open(1);
        navigation.show();
        closeViewer();
        EXPECT_FALSE(viewer.isVisible());
        EXPECT_FALSE(navigation.isVisible());
    }

    navigation.showOverViewer();
    EXPECT_FALSE(navigation.isVisible()) << "it came without the viewer";
    navigation.show();
    for (const char* name : {"btnNext", "btnDel", "btnMark", "btnExif"})
        QTest::mouseClick(button(name), Qt::LeftButton);
    for (const Qt::Key k : {Qt::Key_Right, Qt::Key_D, Qt::Key_M, Qt::Key_E})
        key(button("btnFocus"), k);
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(app.fileliste[1].Mark, PhotoMark::None);
    EXPECT_FALSE(viewer.exifOverlayVisible());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(" | ").toStdString();
}

TEST_F(TheViewer, takesItsKeysFromTheNavigationWindowWhoseFocusStaysOnTheHiddenButton)
{
    photo("a.jpg");
    raw("a.CR2");
    photo("b.jpg");
    open(1);
    navigation.show();
    QApplication::setActiveWindow(&navigation);
    button("btnPrev")->setFocus();
    key(button("btnPrev"), Qt::Key_Right);
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_TRUE(button("btnFocus")->hasFocus());
    key(button("btnFocus"), Qt::Key_Up);
    EXPECT_EQ(grid.currentRow(), 1);
    for (const Qt::Key k : {Qt::Key_M, Qt::Key_Insert})
        key(button("btnFocus"), k);
    EXPECT_EQ(app.fileliste[2].Mark, PhotoMark::None);
    key(button("btnFocus"), Qt::Key_L);
    EXPECT_EQ(app.fileliste[2].Mark, PhotoMark::Delete);
    EXPECT_TRUE(viewer.isVisible());
}

// ---- memory ------------------------------------------------------------------

TEST_F(TheViewer, holdsNoMoreDecodedPhotosThanTheReadAheadRangeWhileSteppingThroughALongList)
{
    const QString model = dir.filePath(QStringLiteral("model.jpg"));
    ASSERT_TRUE(writeJpeg(model, QImage(16, 12, QImage::Format_RGB32)));
    for (int i = 1; i <= 200; ++i) {
        const QString path = dir.filePath(QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(QFile::copy(model, path));
        added(path, 1);
    }
    app.settings.AnzahlBilderVorlesen = 60;
    std::size_t held = 0;
    std::size_t mostHeld = 0;
    const auto count = [&] {
        held = 0;
        for (int i = 1; i <= app.fileliste.lastIndex(); ++i)
            held += app.fileliste[i].ImageLoaded ? 1 : 0;
        mostHeld = std::max(mostHeld, held);
        // The range the running thread reads, and the photo on screen,
        // which the viewer reads itself just before it moves the range.
        EXPECT_LE(held,
                  static_cast<std::size_t>(readAhead.threadRange().max - readAhead.threadRange().min + 2));
    };
    QObject::connect(&readAhead, &ReadAhead::showStatus, &viewer, count);
    open(1);
    for (int step = 1; step < 200; ++step) {
        key(&viewer, Qt::Key_Right);
        count();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(grid.currentRow(), 200);
    readAhead.StopThread();
    // N = 60 photos around the current one, the current one counted on
    // both sides, and the one read on demand.
    EXPECT_LE(mostHeld, 63u);
    EXPECT_GE(mostHeld, 30u) << "the read-ahead did read ahead";
}

// ---- failures ------------------------------------------------------------------

// "Vollbild" on photos that cannot be read: each one's message, with no
// viewer behind it, and the viewer opens on the next photo it can show, as
// a step goes on; without one it says so and stays away.
TEST_F(TheViewer, opensOnTheNextPhotoItCanShowWhenTheFirstCannotBeRead)
{
    const QString first = photo("a.jpg").Path;
    QFile::remove(first);
    QFile broken(first);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    const QString cut = dir.filePath(QStringLiteral("b.CR2"));
    ASSERT_TRUE(writeRaw(cut, quadrantPicture(300, 200), 1, 400));  // ends inside its preview
    added(cut, 1);
    std::vector<bool> viewerBehind;
    dialogs.onMessage = [&](const QString&) { viewerBehind.push_back(viewer.isVisible()); };
    const auto unreadable = [&](const QString& path) {
        return
            [=](const QString& text) { return text.startsWith("Foto " + path + kUnreadable + "\nGrund: "); };
    };

    grid.setCurrentRow(1);
    EXPECT_FALSE(viewer.openViewer());
    ASSERT_EQ(dialogs.shown.size(), 3) << dialogs.shown.join(" | ").toStdString();
    EXPECT_PRED1(unreadable(first), dialogs.shown[0]);
    EXPECT_PRED1(unreadable(cut), dialogs.shown[1]);
    EXPECT_EQ(dialogs.shown[2], kLastPhotoReached);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_TRUE(shell.calls.empty()) << "the viewer came up";
    EXPECT_EQ(grid.currentRow(), 1);

    dialogs.shown.clear();
    photo("c.jpg", {200, 300});
    grid.setCurrentRow(1);
    viewer.show();  // as the windows do that open the viewer over them
    ASSERT_TRUE(waitUntil([this] { return viewer.isVisible() && !picture().isNull(); }, 5000));
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_EQ(picture().size(), QSize(200, 300));
    ASSERT_EQ(dialogs.shown.size(), 2) << dialogs.shown.join(" | ").toStdString();
    EXPECT_PRED1(unreadable(first), dialogs.shown[0]);
    EXPECT_PRED1(unreadable(cut), dialogs.shown[1]);
    EXPECT_EQ(viewerBehind, std::vector<bool>(5, false));
}

// A RAW file whose preview a card write cut short: its intact thumbnail is
// shown, and the viewer says that the file is damaged.
TEST_F(TheViewer, showsTheThumbnailOfARawFileWhosePreviewIsCutOffAndSaysItIsDamaged)
{
    fixture::RawContent content;
    content.preview = jpegBytes(noisePicture(640, 480));
    content.thumbnail = jpegBytes(quadrantPicture(160, 120));
    content.previewLast = true;
    fixture::Bytes file = fixture::cr2File(content);
    file.resize(file.size() - content.preview.size() / 2);
    const QString cut = dir.filePath(QStringLiteral("a.CR2"));
    fixture::writeFile(cut.toStdString(), file);
    added(cut, 1);
    rawPhoto("b.CR2", {800, 600});

    open(1);
    EXPECT_EQ(picture().size(), QSize(160, 120));
    EXPECT_TRUE(control<QLabel>(viewer, "LabelVorschau")->isVisible());
    auto* damaged = control<QLabel>(viewer, "LabelBeschaedigt");
    EXPECT_TRUE(damaged->isVisible());
    EXPECT_EQ(damaged->text(),
              QStringLiteral("Die Datei ist beschädigt.\nGrund: Die Vorschau reicht über das "
                             "Ende der Datei hinaus: die Datei ist abgeschnitten oder "
                             "beschädigt."));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(" | ").toStdString();
    key(&viewer, Qt::Key_Right);
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_FALSE(damaged->isVisible());
}

TEST_F(TheViewer, staysOnThePictureWhenTheNextPhotoWasDeletedOrHasNoSize)
{
    photo("a.jpg");
    const QString deleted = photo("b.jpg").Path;
    // A JPEG whose frame header says it has no lines.
    const QString empty = photo("c.jpg", {40, 30}).Path;
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype sof = bytes.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    bytes[sof + 5] = 0;
    bytes[sof + 6] = 0;
    file.seek(0);
    file.write(bytes);
    file.close();

    open(1);
    const QImage shown = picture();
    ASSERT_TRUE(QFile::remove(deleted));
    key(&viewer, Qt::Key_Right);
    key(&viewer, Qt::Key_Right);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0], "Foto " + deleted + kUnreadable + "\nDie Datei ist nicht mehr vorhanden.");
    EXPECT_TRUE(dialogs.shown[1].startsWith("Foto " + empty + kUnreadable + "\nGrund: "))
        << dialogs.shown[1].toStdString();
    EXPECT_EQ(picture(), shown);
    EXPECT_TRUE(viewer.isVisible());
    // The current row stays with the photo on the screen: a mark goes to it.
    EXPECT_EQ(grid.currentRow(), 1);
    key(&viewer, Qt::Key_D);
    EXPECT_EQ(app.fileliste[1].Mark, PhotoMark::Delete);
    EXPECT_EQ(app.fileliste[2].Mark, PhotoMark::None);
    // A photo that failed is passed over: the next step finds the end.
    key(&viewer, Qt::Key_Right);
    EXPECT_EQ(dialogs.shown.size(), 3);
    EXPECT_EQ(dialogs.shown.last(), kLastPhotoReached);
    EXPECT_EQ(grid.currentRow(), 1);
    // The message box closing gives the viewer the activation back: that
    // neither brings the message again nor closes the viewer.
    QApplication::setActiveWindow(&view);
    QApplication::setActiveWindow(&viewer);
    ASSERT_TRUE(viewer.isActiveWindow());
    EXPECT_EQ(dialogs.shown.size(), 3);
    EXPECT_TRUE(viewer.isVisible());
}

TEST_F(TheViewer, opensOnlyWhenThereIsAPhotoToShow)
{
    app.settings.RAWimVollbild = false;  // the viewer shows JPGs only
    photo("a.jpg");
    raw("b.CR2");
    // On the RAW in the last row, with no JPG after it: the end notice, and
    // the viewer neither opens nor stays open empty, whoever shows it.
    grid.setCurrentRow(2);
    EXPECT_FALSE(viewer.openViewer());
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(dialogs.shown, QStringList{kLastPhotoReached});
    grid.setCurrentRow(2);
    viewer.show();
    ASSERT_TRUE(waitUntil([this] { return dialogs.shown.size() == 2; }, 5000));
    EXPECT_TRUE(waitUntil([this] { return !viewer.isVisible(); }, 5000));

    // On the JPG it opens, and opened again it shows the current row's photo.
    grid.setCurrentRow(1);
    EXPECT_TRUE(viewer.openViewer());
    ASSERT_TRUE(waitUntil([this] { return viewer.isVisible() && !picture().isNull(); }, 5000));
    photo("c.jpg", {200, 300});
    grid.setCurrentRow(3);
    EXPECT_TRUE(viewer.openViewer());
    EXPECT_TRUE(waitUntil([this] { return picture().size() == QSize(200, 300); }, 5000));
}

TEST_F(TheViewer, holdsABigPhotoReducedAndMagnifiesItsWholePicture)
{
    // 3200 x 1600 on the 800 x 800 screen: a quarter covers the fitted view.
    photo("a.jpg", {3200, 1600});
    open(1);
    EXPECT_EQ(picture().size(), QSize(800, 400));
    const QRect fitted = shownAt();
    EXPECT_EQ(fitted, QRect(1, 200, 800, 400));
    QTest::mousePress(quer(), Qt::LeftButton, {}, QPoint(399, 199));  // the screen centre
    EXPECT_EQ(picture().size(), QSize(3200, 1600));
    // The point under the pointer (400, 399) at the screen centre, at its own pixel size.
    EXPECT_EQ(shownAt(), QRect(400 - 399 * 4, 400 - 199 * 4, 3200, 1600));
    QTest::mouseRelease(quer(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(shownAt(), fitted);
}

TEST_F(TheViewer, withAnEmptyListOrAListRebuiltUnderItShowsTheEndNoticesAndNeverFails)
{
    grid.setCurrentRow(0);
    viewer.show();
    ASSERT_TRUE(waitUntil([this] { return !dialogs.shown.isEmpty(); }, 5000));
    EXPECT_EQ(dialogs.shown, QStringList{kLastPhotoReached});
    viewer.hide();

    dialogs.shown.clear();
    photo("a.jpg");
    photo("b.jpg");
    open(2);
    // The window that owns the list rebuilds it while the viewer shows.
    grid.setRowCount(1);
    app.fileliste.clear();
    for (const Qt::Key k : {Qt::Key_Right, Qt::Key_Left, Qt::Key_M, Qt::Key_E, Qt::Key_Z})
        key(&viewer, k);
    QTest::mouseClick(viewer.visibleImage(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(dialogs.shown, (QStringList{kLastPhotoReached, kFirstPhotoReached}));
    EXPECT_TRUE(viewer.isVisible());
}

}  // namespace
