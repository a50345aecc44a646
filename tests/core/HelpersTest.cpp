// SPDX-License-Identifier: GPL-3.0-or-later
#include "Helpers.h"
#include "WindowPlacement.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// Matching ignores case and looks only after the final dot of the name. "a.jpg.bak" ends in
// ".bak", a ".jpg" folder does not count, and "a.jpe" is not accepted.
TEST(IsJpg, looksOnlyAtTheLastExtension)
{
    const std::pair<const char*, bool> cases[] = {
        {"a.jpg", true},  {"a.Jpeg", true}, {"/x/a.JPG", true},     {"a.jpg.bak", false},      {"a", false},
        {"a.jpe", false}, {"", false},      {"/foto.jpg/a", false}, {"/x/ÄÖÜ Bild.jpg", true},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(isJpg(QString::fromUtf8(name)), expected) << name;
}

TEST(CompareOrdinal, ordersLikeTheUtf8Bytes)
{
    // Pairs around the places where UTF-16 and UTF-8 order part: characters
    // above U+FFFF against U+E000..U+FFFF, umlauts, prefixes, empty texts.
    const char* texts[] = {"",
                           "A",
                           "a",
                           "AB",
                           "B",
                           "2024:05:01 08:00:00",
                           "2024:05:01 08:00:07",
                           "IMG_0001",
                           "IMG_00010",
                           "Ä",
                           "ä",
                           "Z",
                           "\uE000",
                           "\uFFFD",
                           "\uFF21",
                           "\U0001F4F7",
                           "\U0001F4F7A",
                           "\U0010FFFF",
                           "\u20AC"};
    for (const char* x : texts) {
        for (const char* y : texts) {
            const QByteArray a(x), b(y);
            const int expected = a < b ? -1 : b < a ? 1 : 0;
            const int got = compareOrdinal(QString::fromUtf8(a), QString::fromUtf8(b));
            // (got > 0) - (got < 0) turns any result into -1, 0 or 1, so only the sign has to
            // match.
            EXPECT_EQ((got > 0) - (got < 0), expected) << x << " vs " << y;
        }
    }
}

TEST(HexToColor, takesTheDigitsWithRedInTheLowestByte)
{
    struct Case {
        const char* text;
        int red, green, blue;
    };
    // The digits after the first character form one number whose lowest byte is red. "#123" gives
    // 0x000123, so red is 0x23 = 35, green is 1 and blue is 0. The first character is skipped
    // whatever it is, as "x00FF00" shows. Only six digits count, so "#ffffff00" is white.
    const Case cases[] = {
        {"#808080", 128, 128, 128},   {"#123", 35, 1, 0}, {"#0000FF", 255, 0, 0}, {"#FF0000", 0, 0, 255},
        {"#DDDDDD", 221, 221, 221},   {"", 0, 0, 0},      {"#", 0, 0, 0},         {"x00FF00", 0, 255, 0},
        {"#ffffff00", 255, 255, 255},
    };
    for (const Case& c : cases) {
        const QColor colour = HexToColor(QString::fromUtf8(c.text));
        EXPECT_EQ(colour, QColor(c.red, c.green, c.blue)) << c.text;
    }
}

TEST(HexToColor, refusesDigitsThatAreNotHexadecimal)
{
    for (const char* text : {"#GG0000", "# 12345", "#-12345", "#0x1234"}) {
        try {
            HexToColor(QString::fromUtf8(text));
            ADD_FAILURE() << text << " converted";
        } catch (const ConversionError& error) {
            // The message quotes, behind "$00", the six characters after the first one.
            EXPECT_EQ(std::string(error.what()),
                      "\"$00" + std::string(text + 1, 6) + "\" is an invalid integer");
        }
    }
}

TEST(WindowPlacement, centresAndPutsTheTopAtAQuarterOfTheFreeHeight)
{
    // The position is (1920 - 1169) / 2 = 375 and (1080 - 700) / 4 = 95. On the narrower screen,
    // -72.5 becomes -72, and the window is not pulled onto the screen.
    EXPECT_EQ(CenteredTopQuarter({1920, 1080}, {1169, 700}), QPoint(375, 95));
    EXPECT_EQ(CenteredTopQuarter({1024, 768}, {1169, 700}), QPoint(-72, 17));
}

}  // namespace
