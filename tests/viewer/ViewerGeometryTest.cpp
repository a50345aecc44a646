// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewerGeometry.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// All cases fit onto a 1920 x 1080 screen, so a picture's height limits it once its aspect exceeds
// 16:9.
const QSize kScreen(1920, 1080);

struct FitCase {
    const char* what;
    QSize picture;
    QSize screen;
    QRect fitted;  // left, top, [FitWidth], [FitHeight]
};

// Each FitCase becomes one test; the GetParam call in the test body hands it its case.
class AFittedPicture : public ::testing::TestWithParam<FitCase> {};

TEST_P(AFittedPicture, fillsTheScreenCentredWithOffsetsRoundedHalfToEvenAndZeroAsOne)
{
    const FitCase& c = GetParam();
    const FitOutcome outcome = FitToScreen(c.picture, c.screen);
    ASSERT_TRUE(outcome.fitted);
    EXPECT_TRUE(outcome.notices.isEmpty());
    EXPECT_EQ(outcome.fit.fitted(), c.fitted) << c.what;
}

// Tests are named case0 to case8 by index, since the descriptions hold spaces that gtest names
// cannot contain.
INSTANTIATE_TEST_SUITE_P(
    Cases, AFittedPicture,
    ::testing::Values(
        FitCase{"portrait 4000 x 6000 after turning", {4000, 6000}, kScreen, {600, 1, 720, 1080}},
        FitCase{"exactly the screen's size", {1920, 1080}, kScreen, {1, 1, 1920, 1080}},
        FitCase{"landscape 3:2", {6000, 4000}, kScreen, {150, 1, 1620, 1080}},
        FitCase{"wider than the screen", {6000, 2000}, kScreen, {1, 220, 1920, 640}},
        FitCase{"small pictures are enlarged", {300, 200}, kScreen, {150, 1, 1620, 1080}},
        FitCase{"a left of 0.5 rounds to 0, which becomes 1", {1919, 1080}, kScreen, {1, 1, 1919, 1080}},
        FitCase{"a left of 1.5 rounds to 2", {1917, 1080}, kScreen, {2, 1, 1917, 1080}},
        FitCase{"a left of 2.5 rounds to 2", {1915, 1080}, kScreen, {2, 1, 1915, 1080}},
        FitCase{"a width of 1080.5 rounds to 1080", {2161, 2160}, kScreen, {420, 1, 1080, 1080}}),
    [](const ::testing::TestParamInfo<FitCase>& param) { return "case" + std::to_string(param.index); });

TEST(TheScreenCentre, isHalfTheScreenRoundedHalfToEven)
{
    // 1921 / 2 = 960.5 rounds to 960 and 1081 / 2 = 540.5 rounds to 540, both to the even
    // neighbour.
    const ScreenFit fit = FitToScreen({100, 100}, {1921, 1081}).fit;
    EXPECT_EQ(fit.centre(), QPoint(960, 540));
    EXPECT_EQ(RoundHalfEven(960.5), 960);
    EXPECT_EQ(RoundHalfEven(961.5), 962);
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
}

TEST(APictureOfZeroSize, orAScreenWithoutHeightGivesTheDebugNotices)
{
    const FitOutcome noWidth = FitToScreen({0, 100}, kScreen);
    EXPECT_FALSE(noWidth.fitted);
    EXPECT_EQ(noWidth.notices, QStringList{"origw  = 0"});

    const FitOutcome nothing = FitToScreen({0, 0}, {1920, 0});
    EXPECT_FALSE(nothing.fitted);
    // The notices come in this order: the screen's first, then the picture's height, then its
    // width.
    EXPECT_EQ(nothing.notices, (QStringList{"screen.height < 1", "origh = 0", "origw  = 0"}));

    // Without height the picture is still placed, as a line across the screen.
    const FitOutcome noHeight = FitToScreen({100, 0}, kScreen);
    EXPECT_TRUE(noHeight.fitted);
    EXPECT_EQ(noHeight.notices, QStringList{"origh = 0"});
    // With no height the width limits the scale, so the line is 1920 wide with a top of (1080 - 0)
    // / 2 = 540.
    EXPECT_EQ(noHeight.fit.fitted(), QRect(1, 540, 1920, 0));
}

TEST(AMagnifiedPicture, putsThePointUnderTheMouseAtTheScreenCentre)
{
    const ScreenFit fit = FitToScreen({4000, 6000}, kScreen).fit;
    // A click at the fitted picture's centre with factor 2: twice the pixel
    // size, its centre at the screen centre.
    const Magnification centre = Magnify(fit, {960, 541}, 2);
    // The click maps to picture point (2000, 3000), or (4000, 6000) at factor 2, so the left is
    // 960 - 4000 = -3040 and the top is 540 - 6000 = -5460.
    EXPECT_EQ(centre.geometry, QRect(-3040, -5460, 8000, 12000));
    // QRect::center rounds down from the right edge at left + width - 1, giving (959, 539), hence
    // the added (1, 1).
    EXPECT_EQ(centre.geometry.center() + QPoint(1, 1), fit.centre());

    // A click at the fitted picture's top left corner brings that corner to
    // the centre, at the picture's own size.
    const Magnification corner = Magnify(fit, {600, 1}, 1);
    // (600, 1) is the picture's point (0, 0), so at factor 1 the top left lands on the centre
    // (960, 540).
    EXPECT_EQ(corner.geometry, QRect(960, 540, 4000, 6000));

    // A factor whose picture would outgrow any window is lowered.
    EXPECT_LE(Magnify(fit, {960, 541}, 100'000).geometry.height(), 16'777'215);
}

TEST(AMagnifiedPicture, followsThePointerFromTheScreenCentre)
{
    const ScreenFit fit = FitToScreen({4000, 6000}, kScreen).fit;
    const Magnification magnified = Magnify(fit, {960, 541}, 2);
    // At the centre the magnified picture stays put; an offset of the pointer moves its top left
    // by the same amount.
    EXPECT_EQ(PanTo(fit, magnified, fit.centre()), magnified.geometry.topLeft());
    EXPECT_EQ(PanTo(fit, magnified, fit.centre() + QPoint(-30, 25)),
              magnified.geometry.topLeft() + QPoint(-30, 25));
}

TEST(TheWheel, raisesTheZoomFactorWithoutLimitAndLowersItNotBelowOne)
{
    // A wheel step up adds 1 to the factor and a step down subtracts 1, but never below 1.
    EXPECT_EQ(ZoomFactorAfterWheel(1, true), 2);
    EXPECT_EQ(ZoomFactorAfterWheel(41, true), 42);
    EXPECT_EQ(ZoomFactorAfterWheel(3, false), 2);
    EXPECT_EQ(ZoomFactorAfterWheel(1, false), 1);
}

}  // namespace
