// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryLoad.h"
#include "ReadRange.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// A list from a pattern of kinds: 'J' a JPG, 'R' a RAW file, repeated.
TPhotoList listOf(const QString& pattern, int count)
{
    TPhotoList list;
    for (int i = 0; i < count; ++i)
        list.append().Kind = pattern[i % pattern.size()] == u'J' ? FileKind::Jpg : FileKind::Raw;
    return list;
}

struct RangeCase {
    const char* what;
    const char* pattern;
    int count;
    int row;
    int n;
    ReadRange expected;
};

TEST(ReadRangeArithmetic, holdsAboutNJpgPhotosAroundTheRow)
{
    const RangeCase cases[] = {
        {"mid-list: about N/2 JPG photos on either side", "J", 200, 100, 60, {69, 130}},
        {"start of the list: the upper part grows", "J", 40, 1, 10, {1, 11}},
        {"end of the list", "J", 40, 40, 10, {34, 40}},
        {"odd N: the half 2.5 rounds to the even 2", "J", 20, 10, 5, {7, 12}},
        {"RAW files are not counted", "JR", 40, 11, 4, {6, 14}},
        {"the same rows all JPG", "J", 40, 11, 4, {8, 13}},
        {"only RAW files: the whole list", "R", 10, 5, 10, {1, 10}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadRange range =
            computeReadRange(listOf(QString::fromLatin1(c.pattern), c.count), c.row, c.n, RawRows::Skipped);
        EXPECT_EQ(range.min, c.expected.min);
        EXPECT_EQ(range.max, c.expected.max);
    }
}

TEST(ReadRangeArithmetic, countsRawFilesWithoutAJpgAsPhotosWhenTheViewerShowsThem)
{
    // Records without a name are all one shot: each RAW file has a JPG partner.
    EXPECT_EQ(computeReadRange(listOf(QStringLiteral("JR"), 40), 11, 4, RawRows::WithoutJpg),
              (ReadRange{6, 14}));
    EXPECT_EQ(computeReadRange(listOf(QStringLiteral("R"), 40), 11, 4, RawRows::WithoutJpg),
              (ReadRange{8, 13}));
    EXPECT_EQ(computeReadRange(listOf(QStringLiteral("R"), 40), 11, 4, RawRows::Skipped), (ReadRange{1, 40}));
}

struct MoveCase {
    int row;
    bool expected;
};

TEST(ReadRangeArithmetic, startsANewThreadNearTheForwardEndButLateBackward)
{
    // N = 60, the running thread works on rows 69 to 130 (row 100).
    const MoveCase cases[] = {
        {101, false}, {115, false}, {116, true},  // 130 - 15 < row
        {70, false},  {54, false},  {53, true},   // 69 - 15 > row: far below the range's start
        {1, true},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(needsNewThread(c.row, 69, 130, 60), c.expected);
    }
    // Before any thread ran, the range is 0 to 0.
    EXPECT_TRUE(needsNewThread(100, 0, 0, 60));
    // N / 4 is not rounded: with N = 10 a quarter is 2.5.
    EXPECT_FALSE(needsNewThread(8, 1, 11, 10));
    EXPECT_TRUE(needsNewThread(9, 1, 11, 10));
}

struct MeminfoCase {
    const char* text;
    int expected;
};

TEST(MemoryLoad, isTheShareOfMemoryNotAvailable)
{
    const MeminfoCase cases[] = {
        {"MemTotal:        1000 kB\nMemFree:          100 kB\nMemAvailable:     250 kB\n", 75},
        {"MemTotal: 3 kB\nMemAvailable: 1 kB\n", 67},  // 100 - 33, whole numbers
        {"MemTotal: 3 kB\nMemAvailable: 3 kB\n", 0},
        {"MemTotal: 1000 kB\nMemFree: 100 kB\n", 0},  // no MemAvailable: no figure
        {"MemTotal: 0 kB\nMemAvailable: 0 kB\n", 0},
        {"MemTotal: x kB\nMemAvailable: 5 kB\n", 0},
        {"", 0},
    };
    for (const MeminfoCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MemoryLoadFrom(c.text), c.expected);
    }
    const int load = MemoryLoad();
    EXPECT_GT(load, 0);  // this machine uses some memory
    EXPECT_LE(load, 100);
}

}  // namespace
