// SPDX-License-Identifier: GPL-3.0-or-later
// Date shifting in whole seconds, the offset fields with their carries, and
// the offset the wizard measures from two photos.
#include "OffsetFields.h"
#include "QtPrinters.h"
#include "SyncDate.h"
#include "SyncList.h"
#include "SyncTexts.h"
#include "SyncWizard.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// A named case: the offset (direction, days, hours, minutes, seconds), the capture date and the
// expected shifted date, both as EXIF text "YYYY:MM:DD HH:MM:SS".
struct ShiftCase {
    const char* what;
    SyncOffset offset;
    const char* date;
    const char* expected;
};

class ADateShift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ADateShift, givesTheShiftedDateToTheSecond)
{
    SyncRecord photo;
    // Only source-2 photos are shifted; a source-1 photo keeps its date, as the test at 790 shows.
    photo.Source = SyncSource::Two;
    photo.AufnahmedatumZeit = QString::fromLatin1(GetParam().date);
    ASSERT_TRUE(makeNewDate(photo, GetParam().offset));
    EXPECT_EQ(photo.NewDate, QString::fromLatin1(GetParam().expected));
    // NewDateTime must be exactly what NewDate reads back as, so the text and the number can never
    // disagree.
    EXPECT_EQ(photo.NewDateTime, readExifDate(photo.NewDate));
}

// Each of these sums, done as fractions of a day in floating point, lands
// a hair below the true second for at least one of its parts.
INSTANTIATE_TEST_SUITE_P(Cases, ADateShift,
                         ::testing::Values(ShiftCase{"hourAndThirtySeconds",
                                                     {OffsetDirection::Forward, 0, 1, 0, 30},
                                                     "2019:05:04 13:22:10",
                                                     "2019:05:04 14:22:40"},
                                           ShiftCase{"backOneDayOverTheMonth",
                                                     {OffsetDirection::Back, 1, 0, 0, 0},
                                                     "2019:05:01 00:10:00",
                                                     "2019:04:30 00:10:00"},
                                           ShiftCase{"overMidnightAndTheYear",
                                                     {OffsetDirection::Forward, 0, 0, 0, 1},
                                                     "2019:12:31 23:59:59",
                                                     "2020:01:01 00:00:00"},
                                           ShiftCase{"intoALeapDay",
                                                     {OffsetDirection::Forward, 1, 0, 0, 0},
                                                     "2020:02:28 12:00:00",
                                                     "2020:02:29 12:00:00"},
                                           ShiftCase{"manySmallParts",
                                                     {OffsetDirection::Back, 0, 23, 59, 59},
                                                     "2019:05:04 00:00:00",
                                                     "2019:05:03 00:00:01"},
                                           ShiftCase{"oneSecondBack",
                                                     {OffsetDirection::Back, 0, 0, 0, 1},
                                                     "2019:05:04 13:22:10",
                                                     "2019:05:04 13:22:09"},
                                           ShiftCase{"beforeTheEpoch",
                                                     {OffsetDirection::Back, 0, 0, 0, 1},
                                                     "1899:12:30 00:00:00",
                                                     "1899:12:29 23:59:59"}),
                         [](const ::testing::TestParamInfo<ShiftCase>& p) {
                             // Names each instance after its case, so a failure reports for
                             // example
                             // Cases/ADateShift.givesTheShiftedDateToTheSecond/intoALeapDay. The
                             // names must be unique identifiers.
                             return std::string(p.param.what);
                         });

TEST(ASourceOnePhoto, keepsItsDateWhateverTheOffset)
{
    SyncRecord photo;
    photo.AufnahmedatumZeit = QStringLiteral("2019:05:04 13:22:10");
    // Source is left at its default, and even an offset of 3 days 4:05:06 leaves the date as it
    // was.
    ASSERT_TRUE(makeNewDate(photo, {OffsetDirection::Forward, 3, 4, 5, 6}));
    EXPECT_EQ(photo.NewDate, QStringLiteral("2019:05:04 13:22:10"));
}

TEST(ACaptureDate, thatCannotBeReadGivesUnbekannt)
{
    // Each text is refused: empty, a date without a time, dashes, an all-zero date, February 30,
    // hour 24, a non-digit, and trailing text.
    for (const char* text :
         {"", "2019:05:04", "2019-05-04 13:22:10", "0000:00:00 00:00:00", "2019:02:30 10:00:00",
          "2019:05:04 24:00:00", "2019:05:04 13:2x:10", "2019:05:04 13:22:10 extra"}) {
        SyncRecord photo;
        photo.Source = SyncSource::Two;
        photo.AufnahmedatumZeit = QString::fromLatin1(text);
        // A refused date gives false, the text sync::kUnbekannt and a NewDateTime of 0.
        EXPECT_FALSE(makeNewDate(photo, {})) << text;
        EXPECT_EQ(photo.NewDate, sync::kUnbekannt) << text;
        EXPECT_EQ(photo.NewDateTime, 0) << text;
    }
}

TEST(AnOffsetField, thatWasEmptiedCountsAsZero)
{
    // Hours 1 and seconds 5 give 3600 + 5 = 3605 seconds, negative because the direction is Back.
    // The two empty fields count as 0.
    EXPECT_EQ(offsetFromFields(OffsetDirection::Back, QString(), QStringLiteral("1"), QString(),
                               QStringLiteral("5"))
                  .totalSeconds(),
              -3605);
}

// The four field texts (days, hours, minutes, seconds) before the click, the unit clicked, the
// step of +1 or -1, the texts afterwards, and the return value.
struct StepCase {
    const char* what;
    OffsetFields before;
    OffsetUnit unit;
    int step;
    OffsetFields after;
    bool accepted;
};

class AnUpDownClick : public ::testing::TestWithParam<StepCase> {};

TEST_P(AnUpDownClick, stepsAndCarries)
{
    OffsetFields fields = GetParam().before;
    EXPECT_EQ(stepOffset(fields, GetParam().unit, GetParam().step), GetParam().accepted);
    const OffsetFields& expected = GetParam().after;
    // Compared as texts, so formatting counts. A field the step rewrites loses its leading zeros
    // ("0", not "00"), while an untouched field, even an empty one, keeps its text.
    EXPECT_EQ(QStringList({fields.T, fields.H, fields.M, fields.S}),
              QStringList({expected.T, expected.H, expected.M, expected.S}));
}

// Seconds and minutes wrap at 60 and hours at 24, carrying into the next field up; days have no
// upper limit. A step that would take the days below zero returns false, yet the hours still show
// the wrapped 23 and the days show 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnUpDownClick,
    ::testing::Values(
        StepCase{
            "secondsUp", {"00", "00", "00", "00"}, OffsetUnit::Seconds, 1, {"00", "00", "00", "1"}, true},
        StepCase{"secondsUpCarriesToTheDays",
                 {"2", "23", "59", "59"},
                 OffsetUnit::Seconds,
                 1,
                 {"3", "0", "0", "0"},
                 true},
        StepCase{"secondsDownWrapsAndBorrows",
                 {"00", "01", "00", "00"},
                 OffsetUnit::Seconds,
                 -1,
                 {"00", "0", "59", "59"},
                 true},
        StepCase{
            "hoursWrapAt23", {"0", "23", "10", "10"}, OffsetUnit::Hours, 1, {"1", "0", "10", "10"}, true},
        StepCase{"hoursDownBorrowFromNoDays",
                 {"0", "0", "5", "5"},
                 OffsetUnit::Hours,
                 -1,
                 {"0", "23", "5", "5"},
                 false},
        StepCase{
            "daysUpWithoutLimit", {"99", "0", "0", "0"}, OffsetUnit::Days, 1, {"100", "0", "0", "0"}, true},
        StepCase{"daysDownFromZero",
                 {"00", "00", "00", "00"},
                 OffsetUnit::Days,
                 -1,
                 {"0", "00", "00", "00"},
                 false},
        StepCase{"anEmptiedFieldStepsFromZero",
                 {"", "", "", ""},
                 OffsetUnit::Minutes,
                 1,
                 {"", "", "1", ""},
                 true}),
    [](const ::testing::TestParamInfo<StepCase>& p) { return std::string(p.param.what); });

TEST(ATypedOffsetValue, above59IsRefusedAlsoForTheHours)
{
    // 59 is the largest value allowed, in the hours field as in the minutes and seconds fields; an
    // empty field is not too large.
    EXPECT_TRUE(offsetFieldTooLarge(QStringLiteral("60")));
    EXPECT_FALSE(offsetFieldTooLarge(QStringLiteral("59")));
    EXPECT_FALSE(offsetFieldTooLarge(QString()));
}

// Two EXIF capture dates and the offset the wizard must show for them.
struct WizardCase {
    const char* what;
    const char* date1;
    const char* date2;
    WizardOffset expected;
};

class TheWizardsOffset : public ::testing::TestWithParam<WizardCase> {};

// The offset moves the second date onto the first. For example, 13:22:10 minus 14:02:40 is -40 min
// 30 s, shown as Back 0 00 40 30: days unpadded, the other fields two digits.
TEST_P(TheWizardsOffset, isTheFirstDateMinusTheSecond)
{
    const WizardOffset o =
        measureOffset(QString::fromLatin1(GetParam().date1), QString::fromLatin1(GetParam().date2));
    const WizardOffset& e = GetParam().expected;
    // Both the direction and the four texts must match, including their padding.
    EXPECT_EQ(o.direction, e.direction);
    EXPECT_EQ(QStringList({o.T, o.H, o.M, o.S}), QStringList({e.T, e.H, e.M, e.S}));
}

INSTANTIATE_TEST_SUITE_P(Cases, TheWizardsOffset,
                         ::testing::Values(WizardCase{"secondCameraAhead",
                                                      "2019:05:04 13:22:10",
                                                      "2019:05:04 14:02:40",
                                                      {OffsetDirection::Back, "0", "00", "40", "30"}},
                                           WizardCase{"secondCameraADayAndHalfBehind",
                                                      "2019:05:04 13:22:10",
                                                      "2019:05:02 23:22:10",
                                                      {OffsetDirection::Forward, "1", "14", "00", "00"}},
                                           // 43589 days from 1899-12-30 to 2019-05-04.
                                           WizardCase{"secondDateUnreadable",
                                                      "2019:05:04 13:22:10",
                                                      "",
                                                      {OffsetDirection::Forward, "43589", "13", "22", "10"}}),
                         [](const ::testing::TestParamInfo<WizardCase>& p) {
                             // Names each instance after its case, as for the other parameterised
                             // suites.
                             return std::string(p.param.what);
                         });

TEST(AMeasuredOffset, appliedToTheSecondPhotoGivesTheFirstPhotosDate)
{
    // The second camera is 40 min 30 s ahead, so the wizard gives Back 40:30.
    const WizardOffset o =
        measureOffset(QStringLiteral("2019:05:04 13:22:10"), QStringLiteral("2019:05:04 14:02:40"));
    SyncRecord photo;
    photo.Source = SyncSource::Two;
    photo.AufnahmedatumZeit = QStringLiteral("2019:05:04 14:02:40");
    // Feeding the measured fields back through offsetFromFields must take the second photo's time
    // exactly to the first's, 14:02:40 to 13:22:10.
    ASSERT_TRUE(makeNewDate(photo, offsetFromFields(o.direction, o.T, o.H, o.M, o.S)));
    EXPECT_EQ(photo.NewDate, QStringLiteral("2019:05:04 13:22:10"));
}

}  // namespace
