// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"
#include "FakeDesktopShell.h"
#include "PhotoGrid.h"
#include "ReadAhead.h"
#include "ScriptedDialogs.h"
#include "ViewerFixtures.h"
#include "WaitUntil.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <set>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

class ReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(
            writeJpeg(dir.filePath(QStringLiteral("template.jpg")), QImage(16, 12, QImage::Format_RGB32)));
        app.settings.AnzahlBilderVorlesen = 10;
        readAhead.memoryLoad = [] { return 42; };
        QObject::connect(&readAhead, &ReadAhead::showStatus, [this](const QString& text) { onStatus(text); });
    }

    // Fills the main list from a pattern of kinds, 'J' for a real JPEG file
    // and 'R' for a RAW file, repeated up to count photos.
    void fill(TPhotoList& list, const QString& pattern, int count)
    {
        for (int i = 1; i <= count; ++i) {
            const bool jpg = pattern[(i - 1) % pattern.size()] == u'J';
            const QString path =
                dir.filePath(QStringLiteral("%1_%2.%3").arg(list.name()).arg(i).arg(jpg ? "JPG" : "CR2"));
            if (jpg)
                QFile::copy(dir.filePath(QStringLiteral("template.jpg")), path);
            addRecord(list, path);
        }
    }

    std::set<int> loadedRows(const TPhotoList& list) const
    {
        std::set<int> rows;
        for (int i = 1; i <= list.lastIndex(); ++i)
            if (list[i].ImageLoaded)
                rows.insert(i);
        return rows;
    }
    static std::set<int> rowsFromTo(int first, int last)
    {
        std::set<int> rows;
        for (int i = first; i <= last; ++i)
            rows.insert(i);
        return rows;
    }

    bool waitForThread()
    {
        return waitUntil([this] { return readAhead.threadFinished(); }, 60'000);
    }

    virtual void onStatus(const QString& text) { statuses << text; }

    QString status(int row, int fmin, int fmax, int n, int load = 42) const
    {
        return QStringLiteral("Vorlesen von Bild: %1   Speichernutzung: %2%   fmin: %3   fmax: %4   anz: %5")
            .arg(row)
            .arg(load)
            .arg(fmin)
            .arg(fmax)
            .arg(n);
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    ReadAhead readAhead{app};
    QStringList statuses;
};

TEST_F(ReadAheadTest, readsForwardFromTheRowThenBackwardToJustAboveTheRangeStart)
{
    fill(app.fileliste, QStringLiteral("J"), 40);
    readAhead.BildbereichVorlesen(20);
    EXPECT_EQ(readAhead.range().min, 14);
    EXPECT_EQ(readAhead.range().max, 25);
    ASSERT_TRUE(waitForThread());

    QStringList expected{QStringLiteral("TMyThread Starting..."),
                         QStringLiteral("Test in Mythread hi : 20 lo: 19")};
    for (const int row : {20, 21, 22, 23, 24, 25, 19, 18, 17, 16, 15})
        expected << status(row, 14, 25, 10);
    EXPECT_EQ(statuses, expected);
    EXPECT_EQ(loadedRows(app.fileliste), rowsFromTo(15, 25));
    EXPECT_EQ(readAhead.threadRange().min, 14);
    EXPECT_EQ(readAhead.threadRange().max, 25);
    EXPECT_EQ(readAhead.threadRange().startRow, 20);
}

TEST_F(ReadAheadTest, moreThanNinetyPercentMemoryNarrowsTheRangeAndLowersN)
{
    readAhead.memoryLoad = [] { return 95; };
    fill(app.fileliste, QStringLiteral("J"), 40);
    readAhead.BildbereichVorlesen(20);  // range 14 to 25
    ASSERT_TRUE(waitForThread());

    // Each image takes one row off each end and 2 off N; backward N stays
    // once it is no longer above 6.
    EXPECT_EQ(statuses.mid(2), (QStringList{status(20, 15, 24, 8, 95), status(21, 16, 23, 6, 95),
                                            status(22, 17, 22, 4, 95), status(19, 18, 21, 4, 95)}));
    EXPECT_EQ(loadedRows(app.fileliste), (std::set<int>{19, 20, 21, 22}));
    EXPECT_EQ(app.settings.AnzahlBilderVorlesen, 4);  // until the settings are read again
}

TEST_F(ReadAheadTest, stopsReadingAheadWhenTheImagesWouldPassItsShareOfMemory)
{
    fill(app.fileliste, QStringLiteral("J"), 40);
    // Room for three images of 16 x 12 pixels of 4 bytes, one of them held
    // already (read on demand); N alone would read eleven.
    readAhead.byteBudget = 3 * 16 * 12 * 4;
    ASSERT_TRUE(readAhead.readFoto(20));
    readAhead.BildbereichVorlesen(20);
    ASSERT_TRUE(waitForThread());
    EXPECT_EQ(loadedRows(app.fileliste), (std::set<int>{20, 21, 22}));
    EXPECT_EQ(statuses.last(),
              QStringLiteral("Vorlesen endet bei Bild 23: Speicheranteil von 0 MB erreicht"));

    // By default the share is a quarter of physical memory.
    EXPECT_EQ(ReadAheadByteBudget(), PhysicalMemory() / 4);
    EXPECT_GT(PhysicalMemory(), 0);
}

TEST_F(ReadAheadTest, doesNothingWithoutAUsableRowOrWithNBelowFour)
{
    struct Case {
        int n;
        int photos;
        int row;
    };
    for (const Case c : {Case{3, 10, 5}, Case{0, 10, 5}, Case{10, 0, 1}, Case{10, 10, 0}, Case{10, 10, 11}}) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.photos << " " << c.row);
        app.fileliste.clear();
        fill(app.fileliste, QStringLiteral("J"), c.photos);
        app.settings.AnzahlBilderVorlesen = c.n;
        readAhead.BildbereichVorlesen(c.row);
        EXPECT_FALSE(readAhead.hasThread());
        EXPECT_EQ(readAhead.range().min, 0);
        EXPECT_TRUE(loadedRows(app.fileliste).empty());
    }
}

TEST_F(ReadAheadTest, aListOfOnlyRawFilesDecodesNothingWhenTheViewerStepsOverThem)
{
    app.settings.RAWimVollbild = false;
    fill(app.fileliste, QStringLiteral("R"), 12);
    readAhead.BildbereichVorlesen(1);
    EXPECT_EQ(readAhead.range().min, 1);
    EXPECT_EQ(readAhead.range().max, 12);
    ASSERT_TRUE(waitForThread());
    EXPECT_TRUE(loadedRows(app.fileliste).empty());
    EXPECT_EQ(statuses.size(), 2 + 12);
}

TEST_F(ReadAheadTest, readsAheadRawFilesWithoutAJpgAndLeavesThoseBesideTheirJpg)
{
    // Rows 1..12 RAW only, each its own shot; row 13 a RAW file beside the
    // JPG of row 14.
    for (int i = 1; i <= 12; ++i) {
        const QString path = dir.filePath(QStringLiteral("raw_%1.CR2").arg(i));
        ASSERT_TRUE(writeRaw(path, QImage(16, 12, QImage::Format_RGB32)));
        addRecord(app.fileliste, path).NameStem = QStringLiteral("RAW_%1").arg(i);
    }
    const QString pairRaw = dir.filePath(QStringLiteral("pair.CR2"));
    const QString pairJpg = dir.filePath(QStringLiteral("pair.JPG"));
    ASSERT_TRUE(writeRaw(pairRaw, QImage(16, 12, QImage::Format_RGB32)));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("template.jpg")), pairJpg));
    for (const QString& path : {pairRaw, pairJpg})
        addRecord(app.fileliste, path).NameStem = QStringLiteral("PAIR");

    readAhead.BildbereichVorlesen(10);
    // N = 10 counts the RAW rows as it counts JPGs (compare row 20 of a JPG
    // list: 14 to 25); the paired RAW row does not count, the list ends at 14.
    EXPECT_EQ(readAhead.range().min, 4);
    EXPECT_EQ(readAhead.range().max, 14);
    ASSERT_TRUE(waitForThread());
    EXPECT_EQ(loadedRows(app.fileliste), (std::set<int>{5, 6, 7, 8, 9, 10, 11, 12, 14}));
}

TEST_F(ReadAheadTest, stoppingAThreadThatWaitsOnTheMainThreadDoesNotLockUp)
{
    fill(app.fileliste, QStringLiteral("J"), 20);
    const Watchdog watchdog("StopThread while the thread waits on the main thread");
    readAhead.BildbereichVorlesen(5);
    // No event has run: the thread sits in its first call on the main thread.
    readAhead.StopThread();
    EXPECT_FALSE(readAhead.hasThread());
    EXPECT_EQ(statuses,
              (QStringList{QStringLiteral("TMyThread Starting..."),
                           QStringLiteral("Thread Terminated... warum auch immer...    hi : 0 lo: 0")}));
    EXPECT_TRUE(loadedRows(app.fileliste).empty());
}

TEST_F(ReadAheadTest, aThreadStoppedDuringAPassSaysSoAndForgetsTheRange)
{
    fill(app.fileliste, QStringLiteral("J"), 40);
    readAhead.decoder = [](const QString& path, int orientation) {
        QThread::msleep(20);
        return decodeJpegFile(path, orientation);
    };
    const Watchdog watchdog("StopThread during a pass");
    readAhead.BildbereichVorlesen(20);
    ASSERT_TRUE(waitUntil([this] { return statuses.contains(status(22, 14, 25, 10)); }, 60'000));
    readAhead.StopThread();

    ASSERT_GE(statuses.size(), 3);
    EXPECT_EQ(statuses[statuses.size() - 2], "Bild lesen abgebrochen");
    // hi is the row after the last one announced.
    const int lastRead = statuses[statuses.size() - 3].section(u' ', 3, 3).toInt();
    EXPECT_EQ(statuses.last(),
              QStringLiteral("Thread Terminated... warum auch immer...    hi : %1 lo: 19").arg(lastRead + 1));
    EXPECT_EQ(loadedRows(app.fileliste), rowsFromTo(20, lastRead));
    EXPECT_EQ(readAhead.range().min, 0);
    EXPECT_EQ(readAhead.range().max, 0);
    EXPECT_EQ(readAhead.range().startRow, 0);
}

TEST_F(ReadAheadTest, aMoveThatInterruptsAPassReadsTheNewRangeOnly)
{
    fill(app.fileliste, QStringLiteral("J"), 60);
    readAhead.decoder = [](const QString& path, int orientation) {
        QThread::msleep(20);
        return decodeJpegFile(path, orientation);
    };
    readAhead.BildbereichVorlesen(20);
    ASSERT_TRUE(waitUntil([this] { return statuses.contains(status(22, 14, 25, 10)); }, 60'000));

    readAhead.BildbereichVorlesen(40);  // past the running range's end: a new thread
    EXPECT_EQ(readAhead.range().min, 34);
    EXPECT_EQ(readAhead.range().max, 45);
    ASSERT_TRUE(waitForThread());
    EXPECT_EQ(readAhead.threadRange().min, 34);
    EXPECT_EQ(loadedRows(app.fileliste), rowsFromTo(35, 45));
}

// At every step of the thread, the decoded images lie in the range the thread
// works on, apart from the rows the viewer loaded on demand.
class ReadAheadMemoryTest : public ReadAheadTest {
protected:
    void onStatus(const QString& text) override
    {
        ReadAheadTest::onStatus(text);
        ++checks;
        std::size_t outside = 0;
        for (const int row : loadedRows(app.activeList())) {
            if (row >= readAhead.threadRange().min && row <= readAhead.threadRange().max)
                continue;
            ++outside;
            EXPECT_TRUE(onDemand.count(row))
                << "row " << row << " outside " << readAhead.threadRange().min << " to "
                << readAhead.threadRange().max << " at " << text.toStdString() << " glo "
                << readAhead.range().min << " " << readAhead.range().max << " moved to " << lastMove;
        }
        EXPECT_LE(loadedRows(app.activeList()).size(),
                  static_cast<std::size_t>(readAhead.threadRange().max - readAhead.threadRange().min + 1) +
                      outside);
        maxHeld = std::max(maxHeld, loadedRows(app.activeList()).size());
    }
    std::set<int> onDemand;
    int lastMove = 0;
    int checks = 0;
    std::size_t maxHeld = 0;
};

TEST_F(ReadAheadMemoryTest, neverHoldsMoreThanTheRangePlusRowsReadOnDemand)
{
    fill(app.fileliste, QStringLiteral("JJR"), 90);
    app.settings.AnzahlBilderVorlesen = 8;
    // The viewer's way: load the row shown, then move the read-ahead to it;
    // forward through the list, then back to its start.
    std::vector<int> path;
    for (int row = 1; row <= 90; row += 2)
        path.push_back(row);
    for (int row = 89; row >= 1; row -= 7)
        path.push_back(row);
    for (const int row : path) {
        if (readAhead.readFoto(row))
            onDemand.insert(row);
        lastMove = row;
        readAhead.BildbereichVorlesen(row);
        QElapsedTimer pause;  // give the thread a little time, as a user would
        pause.start();
        while (pause.elapsed() < 3)
            QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waitForThread());
    EXPECT_GT(checks, 50);
    // N = 8 JPG photos span about 13 rows of this list; a few more come from
    // rows read on demand just before the thread's range moved.
    EXPECT_LE(maxHeld, 20u);
}

TEST_F(ReadAheadTest, aPhotoThatFailedIsNotTriedAgainUntilTheListIsBoundAfresh)
{
    fill(app.fileliste, QStringLiteral("J"), 12);
    const QString broken = app.fileliste[4].Path;
    QFile::remove(broken);
    {
        QFile damaged(broken);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a picture at all");
    }
    std::atomic<int> attempts{0};
    readAhead.decoder = [&](const QString& path, int orientation) {
        if (path == broken)
            ++attempts;
        return decodeJpegFile(path, orientation);
    };

    readAhead.BildbereichVorlesen(1);
    ASSERT_TRUE(waitForThread());
    std::set<int> others = rowsFromTo(1, 11);  // the range from row 1
    others.erase(4);
    EXPECT_EQ(loadedRows(app.fileliste), others);
    EXPECT_EQ(attempts, 1);
    EXPECT_FALSE(app.fileliste[4].ImageLocked);

    // Neither the viewer nor the next thread over the same rows tries again.
    EXPECT_FALSE(readAhead.readFoto(4));
    readAhead.BildbereichVorlesen(1);
    ASSERT_TRUE(waitForThread());
    EXPECT_EQ(attempts, 1);

    // Bound afresh, the list tries it again, and a repaired file shows.
    readAhead.StopThread();
    QFile::remove(broken);
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("template.jpg")), broken));
    readAhead.FreeAllImages();
    EXPECT_TRUE(readAhead.readFoto(4));
    EXPECT_EQ(attempts, 2);
}

TEST_F(ReadAheadTest, freeImageRangeKeepsTheRangeAndReportsAnEmptyOne)
{
    fill(app.fileliste, QStringLiteral("J"), 6);
    const auto loadAll = [this] {
        for (int i = 1; i <= 6; ++i) {
            app.fileliste[i].Image = QImage(2, 2, QImage::Format_RGB32);
            app.fileliste[i].ImageLoaded = true;
        }
    };
    loadAll();
    app.fileliste[5].ImageLocked = true;
    readAhead.FreeImageRange(2, 4);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(loadedRows(app.fileliste), rowsFromTo(2, 4));
    EXPECT_TRUE(app.fileliste[5].Image.isNull());
    EXPECT_TRUE(app.fileliste[5].ImageLocked);  // claims are not the freeing's business

    loadAll();
    readAhead.FreeImageRange(3, 3);
    EXPECT_EQ(dialogs.shown, QStringList{"Freeimagerange min: 3  max: 3"});
    EXPECT_EQ(loadedRows(app.fileliste), std::set<int>{3});

    readAhead.FreeAllImages();
    EXPECT_TRUE(loadedRows(app.fileliste).empty());
    EXPECT_TRUE(app.fileliste[3].Image.isNull());
}

TEST_F(ReadAheadTest, switchingTheListStopsTheThreadFreesTheOldImagesAndBindsTheNewList)
{
    fill(app.fileliste, QStringLiteral("J"), 20);
    PhotoGrid sgSuche(QStringLiteral("SGSuche"), app.suchliste, {});
    QList<QStringList> binding;
    QObject::connect(&readAhead, &ReadAhead::bindingChanged, [&](const QString& grid, const QString& text) {
        binding.append({grid, text});
    });
    readAhead.BildbereichVorlesen(1);
    ASSERT_TRUE(waitUntil([this] { return !loadedRows(app.fileliste).empty(); }, 60'000));

    readAhead.SwitchFilelistpointer(app.suchliste, &sgSuche);
    EXPECT_FALSE(readAhead.hasThread());
    EXPECT_TRUE(loadedRows(app.fileliste).empty());
    EXPECT_EQ(&app.activeList(), &app.suchliste);  // bound although it holds only its header
    EXPECT_EQ(app.activeGrid(), &sgSuche);
    ASSERT_EQ(binding.size(), 1);
    EXPECT_EQ(binding[0], (QStringList{"SGSuche", "FormKeywordsuche.suchliste"}));

    readAhead.SwitchFilelistpointer(app.reorgliste, nullptr);
    EXPECT_EQ(&app.activeList(), &app.reorgliste);
    EXPECT_EQ(binding.last(), (QStringList{"", "FormReorg.reorgliste"}));
}

}  // namespace
