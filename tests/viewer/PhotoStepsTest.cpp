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
    EXPECT_EQ(NextPhotoRow(list, 1, 6, +1, false), 3);
    EXPECT_EQ(NextPhotoRow(list, 3, 6, -1, false), 1);
    EXPECT_EQ(NextPhotoRow(list, 6, 6, +1, false), 0);
    EXPECT_EQ(NextPhotoRow(list, 1, 6, -1, false), 0);
    // From a RAW row, as when the viewer opens on one.
    EXPECT_EQ(NextPhotoRow(list, 2, 6, +1, false), 3);
}

TEST_F(AStep, inRefineModeSkipsUnmarkedPhotosAndMarkedRawFiles)
{
    EXPECT_EQ(NextPhotoRow(list, 1, 6, +1, true), 3);
    EXPECT_EQ(NextPhotoRow(list, 3, 6, +1, true), 6);
    EXPECT_EQ(NextPhotoRow(list, 6, 6, -1, true), 3);
    EXPECT_EQ(NextPhotoRow(list, 6, 6, +1, true), 0);
}

TEST_F(AStep, staysWithinTheRowsTheGridShowsAndTheListHolds)
{
    EXPECT_EQ(NextPhotoRow(list, 3, 4, +1, false), 0);  // the grid shows fewer rows
    EXPECT_EQ(NextPhotoRow(list, 3, 40, +1, false), 5);
    // A list rebuilt shorter under the viewer: back from a row it no longer has.
    EXPECT_EQ(NextPhotoRow(list, 30, 40, -1, false), 6);
    const TPhotoList empty;
    EXPECT_EQ(NextPhotoRow(empty, 0, 0, +1, false), 0);
    EXPECT_EQ(NextPhotoRow(empty, 5, 9, -1, false), 0);
}

}  // namespace
