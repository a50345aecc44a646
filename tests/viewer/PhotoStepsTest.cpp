// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoSteps.h"
#include "ViewerFixtures.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// Rows 1..6: JPG, RAW, JPG (marked M), RAW (marked D), JPG, JPG (marked D).
class AStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.JPG", "a.CR2", "b.jpg", "b.CR2", "c.JPG", "d.jpeg"})
            addRecord(list, QStringLiteral("/card/") + QLatin1String(name));
        list[3].Mark = PhotoMark::Keep;
        list[4].Mark = PhotoMark::Delete;
        list[6].Mark = PhotoMark::Delete;
    }
    TPhotoList list;
};

TEST_F(AStep, goesToTheNextJpgSkippingRawFiles)
{
    EXPECT_EQ(NextPhotoRow(list, 1, 6, +1, false, RawRows::Skipped), 3);
    EXPECT_EQ(NextPhotoRow(list, 3, 6, -1, false, RawRows::Skipped), 1);
    EXPECT_EQ(NextPhotoRow(list, 6, 6, +1, false, RawRows::Skipped), 0);
    EXPECT_EQ(NextPhotoRow(list, 1, 6, -1, false, RawRows::Skipped), 0);
    // From a RAW row, as when the viewer opens on one.
    EXPECT_EQ(NextPhotoRow(list, 2, 6, +1, false, RawRows::Skipped), 3);
}

TEST_F(AStep, inRefineModeSkipsUnmarkedPhotosAndMarkedRawFiles)
{
    EXPECT_EQ(NextPhotoRow(list, 1, 6, +1, true, RawRows::Skipped), 3);
    EXPECT_EQ(NextPhotoRow(list, 3, 6, +1, true, RawRows::Skipped), 6);
    EXPECT_EQ(NextPhotoRow(list, 6, 6, -1, true, RawRows::Skipped), 3);
    EXPECT_EQ(NextPhotoRow(list, 6, 6, +1, true, RawRows::Skipped), 0);
}

TEST_F(AStep, staysWithinTheRowsTheGridShowsAndTheListHolds)
{
    EXPECT_EQ(NextPhotoRow(list, 3, 4, +1, false, RawRows::Skipped), 0);  // the grid shows fewer rows
    EXPECT_EQ(NextPhotoRow(list, 3, 40, +1, false, RawRows::Skipped), 5);
    // A list rebuilt shorter under the viewer: back from a row it no longer has.
    EXPECT_EQ(NextPhotoRow(list, 30, 40, -1, false, RawRows::Skipped), 6);
    const TPhotoList empty;
    EXPECT_EQ(NextPhotoRow(empty, 0, 0, +1, false, RawRows::Skipped), 0);
    EXPECT_EQ(NextPhotoRow(empty, 5, 9, -1, false, RawRows::Skipped), 0);
}

// A shoot partly in RAW only: rows 1..5 are a.JPG, a.CR2 (its partner), b.NEF,
// c.JPG and d.NEF; b and d have no JPG.
class ARawOnlyStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.JPG", "a.CR2", "b.NEF", "c.JPG", "d.NEF"}) {
            TBildrecord& e = addRecord(list, QStringLiteral("/card/") + QLatin1String(name));
            e.NameStem = e.FileName.section(u'.', 0, 0).toUpper();
            e.AufnahmedatumZeit = QStringLiteral("2024:05:01 10:00:0") + e.NameStem;
        }
    }
    TPhotoList list;
};

TEST_F(ARawOnlyStep, showsRawRowsWithoutAJpgAndStillStepsOverThoseWithOne)
{
    EXPECT_EQ(NextPhotoRow(list, 1, 5, +1, false, RawRows::WithoutJpg), 3);
    EXPECT_EQ(NextPhotoRow(list, 3, 5, +1, false, RawRows::WithoutJpg), 4);
    EXPECT_EQ(NextPhotoRow(list, 4, 5, +1, false, RawRows::WithoutJpg), 5);
    EXPECT_EQ(NextPhotoRow(list, 3, 5, -1, false, RawRows::WithoutJpg), 1);
    // Switched off: every RAW row is stepped over, as before.
    EXPECT_EQ(NextPhotoRow(list, 1, 5, +1, false, RawRows::Skipped), 4);
    EXPECT_EQ(NextPhotoRow(list, 4, 5, +1, false, RawRows::Skipped), 0);
    // Refine mode: only the marked RAW row.
    list[5].Mark = PhotoMark::Keep;
    EXPECT_EQ(NextPhotoRow(list, 1, 5, +1, true, RawRows::WithoutJpg), 5);
}

TEST_F(ARawOnlyStep, findsTheJpgPartnerWhereverTheGridSortedIt)
{
    // The same capture time but another stem is another shot; the same stem
    // far away in the list is the partner.
    TBildrecord& far = addRecord(list, QStringLiteral("/card/b.JPG"));
    far.NameStem = QStringLiteral("B");
    far.AufnahmedatumZeit = list[3].AufnahmedatumZeit;
    EXPECT_FALSE(ViewerShowsRow(list, 3, RawRows::WithoutJpg));
    EXPECT_TRUE(ViewerShowsRow(list, 5, RawRows::WithoutJpg));
    EXPECT_FALSE(ViewerShowsRow(list, 5, RawRows::Skipped));
    EXPECT_TRUE(ViewerShowsRow(list, 4, RawRows::Skipped));
}

}  // namespace
