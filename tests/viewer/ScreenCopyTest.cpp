// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenCopy.h"
#include "ViewerFixtures.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

TEST(AScreenCopy, keepsWhereThePartsOfThePictureAre)
{
    const QImage copy = ScreenCopy(quadrantPicture(600, 400), {150, 100});
    ASSERT_EQ(copy.size(), QSize(150, 100));
    EXPECT_EQ(copy.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(copy.pixel(140, 10), qRgb(0, 255, 0));
    EXPECT_EQ(copy.pixel(10, 90), qRgb(0, 0, 255));
    EXPECT_EQ(copy.pixel(140, 90), qRgb(255, 255, 255));
    // Written into the copy of the photo before, it leaves nothing of that one.
    QImage before(150, 100, QImage::Format_RGB32);
    before.fill(Qt::magenta);
    EXPECT_EQ(ScreenCopy(quadrantPicture(600, 400), {150, 100}, std::move(before)), copy);
}

TEST(AScreenCopy, averagesFineStripesToGreyInsteadOfPickingOneOfThem)
{
    // One-pixel black and white columns and rows, reduced four times: a copy
    // that picked single pixels would come out all black or all white.
    QImage stripes(400, 400, QImage::Format_RGB32);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            stripes.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QImage copy = ScreenCopy(stripes, {100, 100});
    for (const QPoint at : {QPoint(0, 0), QPoint(50, 50), QPoint(99, 99)})
        EXPECT_NEAR(qGray(copy.pixel(at)), 128, 2) << at.x() << "," << at.y();
}

TEST(AScreenCopy, enlargesSmallPicturesAndGivesNothingForNothing)
{
    EXPECT_EQ(ScreenCopy(quadrantPicture(64, 32), {640, 320}).pixel(600, 300), qRgb(255, 255, 255));
    EXPECT_EQ(ScreenCopy(quadrantPicture(1, 1), {1, 1}).size(), QSize(1, 1));
    EXPECT_TRUE(ScreenCopy(QImage(), {10, 10}).isNull());
    EXPECT_TRUE(ScreenCopy(quadrantPicture(), {0, 10}).isNull());
}

}  // namespace
