// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"
#include "FakeDesktopShell.h"
#include "Marks.h"
#include "PhotoGrid.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// A kind of '1' loads a raw file; any other character loads a JPG.
struct Photo {
    const char* fileName;
    const char* stem;
    char kind;
    const char* date;
};

std::vector<GridColumn> testColumns()
{
    // The third column has no text function; it only gives a title for ColumnByTitle to find at
    // index 2.
    return {{QStringLiteral("Filename"), 100, Qt::AlignLeft,
             [](const TBildrecord& e, int) { return e.FileName; }},
            {QStringLiteral("Mark"), 36, Qt::AlignCenter,
             [](const TBildrecord& e, int) { return markText(e.Mark); }},
            {QStringLiteral("Warnung"), 100, Qt::AlignLeft, nullptr}};
}

class MarksTest : public ::testing::Test {
protected:
    // Records go after the header element at index 0, so the grid gets one row more than there are
    // photos, and row i shows list entry i.
    void load(std::initializer_list<Photo> photos)
    {
        for (const Photo& p : photos) {
            TBildrecord& e = app.fileliste.append();
            e.FileName = QString::fromUtf8(p.fileName);
            e.NameStem = QString::fromUtf8(p.stem);
            e.Kind = p.kind == '1' ? FileKind::Raw : FileKind::Jpg;
            e.AufnahmedatumZeit = QString::fromUtf8(p.date);
        }
        grid.setRowCount(app.fileliste.count());
        app.bindActive(app.fileliste, &grid);
    }
    // Gives one character per photo from index 1 on, with "-" for an unmarked photo. The tests
    // read "M" for Keep and "D" for Delete.
    QString marks() const
    {
        QString all;
        for (int i = 1; i <= app.fileliste.lastIndex(); ++i)
            all += app.fileliste[i].Mark == PhotoMark::None ? QStringLiteral("-")
                                                            : markText(app.fileliste[i].Mark);
        return all;
    }

    // Members are built in declaration order. app needs dialogs and shell, and grid needs
    // app.fileliste, so this order must stay.
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    PhotoGrid grid{QStringLiteral("StringGrid1"), app.fileliste, testColumns()};
};

// Each list starts with a header element whose Path names the list. count() includes this element,
// while isEmpty() ignores it.
TEST(PhotoLists, startWithTheirHeaderElementOnly)
{
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app(dialogs, shell);
    EXPECT_EQ(app.fileliste.count(), 1);
    EXPECT_EQ(app.fileliste[0].Path, "Fileliste");
    EXPECT_EQ(app.suchliste[0].Path, "Suchliste");
    EXPECT_EQ(app.reorgliste[0].Path, "Reorgliste");
    EXPECT_TRUE(app.fileliste.isEmpty());
    EXPECT_EQ(&app.activeList(), &app.fileliste);
}

// A record's flags are atomics shared with the read-ahead thread; its copy and
// move must still carry them, the camera data and its own fields.
TEST(APhotoRecord, keepsItsCameraDataAndItsOwnFieldsWhenCopiedOrMoved)
{
    TBildrecord original;
    original.FileName = QStringLiteral("IMG_0001.JPG");
    original.Make = QStringLiteral("Canon");
    original.Software = QStringLiteral("Firmware 1.0");
    original.ISO = 6400;
    original.PixelXDimension = 6000;
    original.Orientation = 8;
    original.Mark = PhotoMark::Keep;
    original.ImageFailed = true;
    // Renders every checked field as text, so a single comparison covers the camera data, the
    // record's own fields, the mark and the atomic flag.
    const auto shown = [](const TBildrecord& e) {
        return QStringList({e.FileName, e.Make, e.Software, QString::number(e.ISO),
                            QString::number(e.PixelXDimension), QString::number(e.Orientation),
                            markText(e.Mark), e.ImageFailed ? "failed" : "not failed"});
    };
    const QStringList expected = {"IMG_0001.JPG", "Canon", "Firmware 1.0", "6400", "6000", "8", "M",
                                  "failed"};

    TBildrecord copy(original);
    EXPECT_EQ(shown(copy), expected);
    TBildrecord assigned;
    assigned = copy;
    EXPECT_EQ(shown(assigned), expected);
    const TBildrecord moved(std::move(copy));
    EXPECT_EQ(shown(moved), expected);
    TBildrecord moveAssigned;
    moveAssigned = std::move(assigned);
    EXPECT_EQ(shown(moveAssigned), expected);
}

// Titles match case-sensitively, and of two equal titles the last one wins.
TEST_F(MarksTest, columnByTitleFindsTheLastMatchOrMinusOne)
{
    PhotoGrid twice(QStringLiteral("g"), app.fileliste,
                    {{QStringLiteral("Mark"), 1, {}, nullptr}, {QStringLiteral("Mark"), 1, {}, nullptr}});
    EXPECT_EQ(ColumnByTitle(twice, QStringLiteral("Mark")), 1);
    EXPECT_EQ(ColumnByTitle(grid, QStringLiteral("Warnung")), 2);
    EXPECT_EQ(ColumnByTitle(grid, QStringLiteral("mark")), -1);
}

// Companions share both the stem and the capture time. IMG_0002's raw file and JPG are one second
// apart, so each stands alone. A partner of 0 means none, as for the raw file with no date.
TEST_F(MarksTest, rawAndJpgOfOneShotAreCompanionsAndPartners)
{
    load({{"IMG_0001.JPG", "IMG_0001", '0', "2024:06:01 10:00:00"},
          {"IMG_0001.CR2", "IMG_0001", '1', "2024:06:01 10:00:00"},
          {"IMG_0002.CR2", "IMG_0002", '1', "2024:06:01 10:00:05"},
          {"IMG_0002.JPG", "IMG_0002", '0', "2024:06:01 10:00:06"},
          {"IMG_0003.CR2", "IMG_0003", '1', ""}});
    EXPECT_EQ(FindCompanions(app.fileliste, 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(FindJpgPartner(app.fileliste, 2), 1);
    EXPECT_EQ(FindJpgPartner(app.fileliste, 1), 1);  // a JPG is its own partner
    // Another capture time: no companion, no partner.
    EXPECT_EQ(FindCompanions(app.fileliste, 3), (std::vector<int>{3}));
    EXPECT_EQ(FindJpgPartner(app.fileliste, 3), 0);
    EXPECT_EQ(FindJpgPartner(app.fileliste, 5), 0);
}

TEST_F(MarksTest, toggleMarkMarksReplacesAndRemovesTheWholeShot)
{
    load({{"IMG_0001.JPG", "IMG_0001", '0', "2024:06:01 10:00:00"},
          {"IMG_0001.CR2", "IMG_0001", '1', "2024:06:01 10:00:00"},
          {"IMG_0002.JPG", "IMG_0002", '0', "2024:06:01 10:01:00"}});
    // Row 2 is the raw file; marking it also marks its JPG in row 1 and refreshes that row's Mark
    // cell in column 1.
    grid.setCurrentRow(2);
    ToggleMark(app, PhotoMark::Keep);
    EXPECT_EQ(marks(), "MM-");
    EXPECT_EQ(grid.cell(1, 1), "M");
    EXPECT_TRUE(app.markCounters.visible);
    EXPECT_EQ(app.markCounters.marked, 2);

    grid.setCurrentRow(1);
    ToggleMark(app, PhotoMark::Delete);  // the other mark replaces
    EXPECT_EQ(marks(), "DD-");
    EXPECT_EQ(app.markCounters.excluded, 2);
    EXPECT_EQ(app.markCounters.marked, 0);

    ToggleMark(app, PhotoMark::Delete);  // the same mark removes
    EXPECT_EQ(marks(), "---");
    EXPECT_FALSE(app.markCounters.visible);
}

// The current row's mark decides. Keep on an unmarked row sets every row. Delete over "M" turns
// every row to "D", and Delete over "D" clears them all.
TEST_F(MarksTest, markAllSetsEveryRowOrClearsWhenTheCurrentRowCarriesTheLetter)
{
    load({{"A.JPG", "A", '0', "1"}, {"B.JPG", "B", '0', "2"}, {"C.JPG", "C", '0', "3"}});
    grid.setCurrentRow(2);
    MarkAll(app, PhotoMark::Keep);
    EXPECT_EQ(marks(), "MMM");
    MarkAll(app, PhotoMark::Delete);
    EXPECT_EQ(marks(), "DDD");
    MarkAll(app, PhotoMark::Delete);
    EXPECT_EQ(marks(), "---");
    EXPECT_FALSE(app.markCounters.visible);
}

TEST_F(MarksTest, confirmMarksLostAsksOnlyWhenTheGridHasMarks)
{
    load({{"A.JPG", "A", '0', "1"}, {"B.JPG", "B", '0', "2"}});
    EXPECT_TRUE(ConfirmMarksLost(app, grid));
    EXPECT_TRUE(dialogs.questions.empty());

    grid.setCurrentRow(2);
    ToggleMark(app, PhotoMark::Keep);
    // The answers are taken in order: No stops, while Closed and Yes both go on.
    dialogs.answers = {UserDialogs::Answer::No, UserDialogs::Answer::Closed, UserDialogs::Answer::Yes};
    EXPECT_FALSE(ConfirmMarksLost(app, grid));
    EXPECT_TRUE(ConfirmMarksLost(app, grid));  // closed without a choice goes on
    EXPECT_TRUE(ConfirmMarksLost(app, grid));
    ASSERT_EQ(dialogs.questions.size(), 3u);
    EXPECT_EQ(dialogs.questions[0].caption, "Hinewis");
    EXPECT_EQ(dialogs.questions[0].text, "Markierungen gehen verloren. Wollen Sie weiterfahren.");
}

// HasMarks looks only at rows the grid shows. With a single row, the header, the mark on list
// entry 2 stays unseen.
TEST_F(MarksTest, aGridShowingFewerRowsThanItsListHasNoMarksBeyondItsRows)
{
    load({{"A.JPG", "A", '0', "1"}, {"B.JPG", "B", '0', "2"}});
    app.fileliste[2].Mark = PhotoMark::Keep;
    grid.setRowCount(1);  // the grid is emptied, the list keeps its photos
    EXPECT_FALSE(HasMarks(grid));
}

}  // namespace
