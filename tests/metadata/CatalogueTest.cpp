// SPDX-License-Identifier: GPL-3.0-or-later
// How each catalogued tag becomes its field.
#include "ReaderTest.h"

#include <functional>

using namespace lumora;

using namespace fixture;

namespace {

// One parameterized case. name becomes the test's name suffix, so it must be unique and use only
// letters, digits or underscores. field turns the reader's member into text to compare with
// expected.
struct TagCase {
    const char* name;
    std::vector<Entry> entries;  // in the EXIF sub-IFD
    // Each case extracts its own field, so one test body covers string and numeric members alike.
    std::function<std::string(const TExif&)> field;
    std::string expected;
    ByteOrder order = ByteOrder::Intel;
};

// Wraps a string member of TExif into an extractor that returns a copy of it.
auto field(std::string TExif::*member)
{
    return [member](const TExif& e) { return e.*member; };
}

// Numeric members go through std::to_string, which prints a double with six decimals. For example,
// 0.004 becomes "0.004000", which is why the ExposureDez cases expect six places.
template <typename T>
auto number(T TExif::*member)
{
    return [member](const TExif& e) { return std::to_string(e.*member); };
}

// The vector is built once on first use. ValuesIn then iterates it while the suite is registered.
const std::vector<TagCase>& tagCases()
{
    // The cases pin rounding and formatting. Fstops keeps one decimal even for 8/1 ("8.0") but two
    // for 1.25. ShutterSpeed treats the value as APEX Tv, giving 1/2^Tv seconds: 7 gives 1/128 and
    // 6.906891 gives about 1/120. ASCII counts that omit the zero byte keep the last letter, while
    // a count shorter than the text cuts it ("EOS R5 II" with count 6 gives "EOS R5"). Trailing
    // blanks and tabs are dropped, but leading ones stay.
    static const std::vector<TagCase> cases = {
        {"Exposure1of250", {rational(0x829A, 1, 250)}, field(&TExif::Exposure), "1/250"},
        {"ExposureDez1of250", {rational(0x829A, 1, 250)}, number(&TExif::ExposureDez), "0.004000"},
        {"ExposureNotReduced", {rational(0x829A, 10, 2500)}, field(&TExif::Exposure), "10/2500"},
        {"ExposureDezNotReduced", {rational(0x829A, 10, 2500)}, number(&TExif::ExposureDez), "0.004000"},
        {"ExposureMillionths", {rational(0x829A, 4000, 1000000)}, field(&TExif::Exposure), "0"},
        {"ExposureDezMillionths", {rational(0x829A, 4000, 1000000)}, number(&TExif::ExposureDez), "0.000000"},
        {"ExposureDezDenominator0", {rational(0x829A, 1, 0)}, number(&TExif::ExposureDez), "0.000000"},
        {"Fstops28of10", {rational(0x829D, 28, 10)}, field(&TExif::Fstops), "2.8"},
        {"Fstops8of1", {rational(0x829D, 8, 1)}, field(&TExif::Fstops), "8.0"},
        {"Fstops0of0", {rational(0x829D, 0, 0)}, field(&TExif::Fstops), ""},
        {"Fstops125of100", {rational(0x829D, 125, 100)}, field(&TExif::Fstops), "1.25"},
        {"Aperture", {rational(0x9202, 2970, 1000)}, field(&TExif::Aperture), "2.97"},
        {"MaxAperture", {rational(0x9205, 36, 10)}, field(&TExif::MaxAperture), "3.6"},
        {"ShutterTv7", {rational(0x9201, 7, 1)}, field(&TExif::ShutterSpeed), "1/128 sec"},
        {"ShutterTvFraction",
         {srational(0x9201, 6906891, 1000000)},
         field(&TExif::ShutterSpeed),
         "1/120 sec"},
        {"ShutterTv0of0", {rational(0x9201, 0, 0)}, field(&TExif::ShutterSpeed), "1/1 sec"},
        {"ShutterNegative", {srational(0x9201, -1, 1)}, field(&TExif::ShutterSpeed), ">= 1 sec"},
        {"FocalLength50of1", {rational(0x920A, 50, 1)}, number(&TExif::FocalLength), "50"},
        {"FocalLength700of10", {rational(0x920A, 700, 10)}, number(&TExif::FocalLength), "70"},
        {"FocalLengthRounded", {rational(0x920A, 245, 10)}, number(&TExif::FocalLength), "25"},
        {"FocalLength0of0", {rational(0x920A, 0, 0)}, number(&TExif::FocalLength), "0"},
        {"MakeInValueField", {ascii(0x010F, "Abc", 4)}, field(&TExif::Make), "Abc"},
        {"MakePaddedTo32", {ascii(0x010F, "Canon", 32)}, field(&TExif::Make), "Canon"},
        {"MakeTrailingBlanksGo", {ascii(0x010F, " Nikon \t ")}, field(&TExif::Make), " Nikon"},
        // Counts that leave out the terminating zero keep their last letter.
        {"MakeWithoutZeroByte", {ascii(0x010F, "Leica", 5)}, field(&TExif::Make), "Leica"},
        {"MakeWithoutZeroByteInValueField", {ascii(0x010F, "HTC", 3)}, field(&TExif::Make), "HTC"},
        {"MakeFillingTheValueField", {ascii(0x010F, "Sony", 4)}, field(&TExif::Make), "Sony"},
        {"ModelWithoutZeroByte", {ascii(0x0110, "RAPH800", 7)}, field(&TExif::Model), "RAPH800"},
        {"DateWithoutZeroByte",
         {ascii(0x9003, "2009:03:14 15:09:26", 19)},
         field(&TExif::DateTimeOriginal),
         "2009:03:14 15:09:26"},
        // The camera pads the fraction of the second to its field width.
        {"SubSecTimeOriginal", {ascii(0x9291, "07  ")}, field(&TExif::SubSecTimeOriginal), "07"},
        {"ModelCountStopsBeforeTheText", {ascii(0x0110, "EOS R5 II", 6)}, field(&TExif::Model), "EOS R5"},
        {"MakeCount0", {ascii(0x010F, "", 0)}, field(&TExif::Make), ""},
        {"MakePastTheEnd",
         {raw(0x010F, type::Ascii, 20, 0x00FFFFF0), ascii(0x0110, "EOS")},
         [](const TExif& e) { return e.Make + "|" + e.Model; },
         "|EOS"},
        {"Lens", {ascii(0xA434, "EF24-70mm f/2.8L II USM")}, field(&TExif::Lens), "EF24-70mm f/2.8L II USM"},
        {"Software",
         {ascii(0x0131, "Firmware Version 1.1.1")},
         field(&TExif::Software),
         "Firmware Version 1.1.1"},
        {"Orientation6", {shortValue(0x0112, 6)}, field(&TExif::OrientationDesc), "Rotated 90 right"},
        {"Orientation0", {shortValue(0x0112, 0)}, field(&TExif::OrientationDesc), "Unknown"},
        {"Orientation9", {shortValue(0x0112, 9)}, field(&TExif::OrientationDesc), "Unknown"},
        {"Orientation3Motorola",
         {shortValue(0x0112, 3)},
         field(&TExif::OrientationDesc),
         "Rotated 180",
         ByteOrder::Motorola},
        {"Flash16",
         {shortValue(0x9209, 16)},
         field(&TExif::FlashDesc),
         "Flash did not fire, compulsory flash mode"},
        {"Flash0", {shortValue(0x9209, 0)}, field(&TExif::FlashDesc), "Flash did not fire"},
        {"Flash95",
         {shortValue(0x9209, 95)},
         field(&TExif::FlashDesc),
         "Flash fired, auto mode, return light detected, red-eye reduction mode"},
        {"Flash12", {shortValue(0x9209, 12)}, field(&TExif::FlashDesc), "No Flash"},
        {"Flash80", {shortValue(0x9209, 80)}, field(&TExif::FlashDesc), "No Flash"},
        {"IsoShortMotorola", {shortValue(0x8827, 3200)}, number(&TExif::ISO), "3200", ByteOrder::Motorola},
        {"PixelXShort", {shortValue(0xA002, 6000)}, number(&TExif::PixelXDimension), "6000"},
        {"PixelYLongMotorola",
         {longValue(0xA003, 4000)},
         number(&TExif::PixelYDimension),
         "4000",
         ByteOrder::Motorola},
        {"NoDateTimeOriginal", {shortValue(0x8827, 100)}, field(&TExif::DateTimeOriginal), ""},
        {"RationalMotorola",
         {rational(0x829A, 1, 8000)},
         field(&TExif::Exposure),
         "1/8000",
         ByteOrder::Motorola},
    };
    return cases;
}

}  // namespace

class ACataloguedTag : public ReaderTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(ACataloguedTag, becomesItsField)
{
    const TagCase& c = GetParam();
    // IFD0 holds only the pointer to the EXIF sub-IFD, and the case's entries sit in that sub-IFD.
    // ReadMin suffices because every field checked here is EXIF.
    read(jpeg({app1Exif(tiff(ifd({subIfd(0x8769, ifd(c.entries))}), {.order = c.order}))}),
         ExifMode::ReadMin);
    EXPECT_EQ(c.field(reader), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Tags, ACataloguedTag, ::testing::ValuesIn(tagCases()),
                         [](const auto& named) { return std::string(named.param.name); });

// The bare TIFF chains two IFDs that both hold Make. The value read last wins.
TEST_F(ReaderTest, aTagMetAgainInALaterIfdOverwritesTheField)
{
    read(tiff(ifd({ascii(0x010F, "First")}).then(ifd({ascii(0x010F, "Second")}))), ExifMode::ReadMin);
    EXPECT_EQ(reader.Make, "Second");
}

TEST_F(ReaderTest, theThumbnailOffsetCountsFromTheTiffHeader)
{
    // The thumbnail lives in IFD1, reached through IFD0's next-IFD link.
    read(jpeg({app1Exif(tiff(ifd({ascii(0x010F, "Canon")}).then(ifd(thumbnailEntries(smallJpeg())))))}));
    ASSERT_TRUE(reader.ThumbValid);
    const Bytes file = readFile(folder / "bild.jpg");
    // The check indexes the file as stored on disk. ThumbOffset is therefore a file position with
    // the TIFF base already added. FF D8 is the JPEG start-of-image marker.
    EXPECT_EQ(file[reader.ThumbOffset], 0xFF);
    EXPECT_EQ(file[reader.ThumbOffset + 1], 0xD8);
    EXPECT_EQ(reader.ThumbLength, smallJpeg().size());
}
