// SPDX-License-Identifier: GPL-3.0-or-later
// Our reader against exiftool on realistic files of several camera layouts:
// every field must say what exiftool reads from the same file.
#include "CameraLayouts.h"
#include "Exiftool.h"
#include "FixtureBuilder.h"
#include "exifvelden.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

using namespace lumora;

namespace fs = std::filesystem;

namespace {

// A tag that exiftool did not report gives the fallback, empty by default, so a missing tag
// matches an empty field of ours.
std::string tagOr(const exiftool::Tags& tags, const std::string& name, const std::string& fallback = "")
{
    const auto it = tags.find(name);
    return it == tags.end() ? fallback : it->second;
}

double numberOr0(const exiftool::Tags& tags, const std::string& name)
{
    const auto it = tags.find(name);
    // Values are numeric because readTags passes -n, and std::stod throws on a value that is not a
    // number.
    return it == tags.end() ? 0.0 : std::stod(it->second);
}

// Our fraction text "n/d" as a number.
double fractionValue(const std::string& fraction)
{
    const auto slash = fraction.find('/');
    if (slash == std::string::npos)
        return 0.0;
    // For example "1/250" gives 0.004. Text without a slash gives 0, and that fails against any
    // nonzero exposure time.
    return std::stod(fraction.substr(0, slash)) / std::stod(fraction.substr(slash + 1));
}

// exiftool reports the APEX values already turned into seconds and f-numbers;
// we keep shutter speed as "1/x sec" and apertures as the APEX number itself.
std::string shutterSpeedText(double seconds)
{
    // exiftool gives seconds. For example 0.004 gives 1/0.004 = 250, so "1/250 sec". Anything
    // longer than one second becomes ">= 1 sec", while exactly 1.0 gives "1/1 sec".
    if (seconds > 1.0)
        return ">= 1 sec";
    return "1/" + std::to_string(std::lround(1.0 / seconds)) + " sec";
}

void expectApexAperture(const std::string& ours, const exiftool::Tags& tags, const std::string& name)
{
    // When exiftool reports no such tag, our field must be empty too.
    if (!tags.contains(name)) {
        EXPECT_EQ(ours, "") << name;
        return;
    }
    // ASSERT only leaves this helper, so a missing value still lets the other checks run.
    ASSERT_FALSE(ours.empty()) << name;
    const double fNumber = std::stod(tags.at(name));
    // An APEX value A means f-number 2^(A/2). For example 2.97 gives 2^1.485, about 2.80, and the
    // tolerance is 1% of exiftool's f-number.
    EXPECT_NEAR(std::pow(2.0, std::stod(ours) / 2.0), fNumber, fNumber * 0.01) << name << " APEX " << ours;
}

void expectCameraFieldsAgree(const TExif& ours, const exiftool::Tags& tags)
{
    EXPECT_EQ(ours.Make, tagOr(tags, "IFD0:Make"));
    EXPECT_EQ(ours.Model, tagOr(tags, "IFD0:Model"));
    // Numeric tags that exiftool did not report count as 0, which our reader must also give.
    EXPECT_EQ(ours.Orientation, numberOr0(tags, "IFD0:Orientation"));
    EXPECT_EQ(ours.Software, tagOr(tags, "IFD0:Software"));
    EXPECT_EQ(ours.DateTimeOriginal, tagOr(tags, "ExifIFD:DateTimeOriginal"));
    EXPECT_EQ(ours.ISO, numberOr0(tags, "ExifIFD:ISO"));
    EXPECT_EQ(ours.PixelXDimension, numberOr0(tags, "ExifIFD:ExifImageWidth"));
    EXPECT_EQ(ours.PixelYDimension, numberOr0(tags, "ExifIFD:ExifImageHeight"));
    EXPECT_EQ(ours.Lens, tagOr(tags, "ExifIFD:LensModel"));
    // Our focal length is whole millimetres, so 35.6 is compared as 36.
    EXPECT_EQ(ours.FocalLength, std::lround(numberOr0(tags, "ExifIFD:FocalLength")));

    const double exposure = numberOr0(tags, "ExifIFD:ExposureTime");
    EXPECT_NEAR(ours.ExposureDez, exposure, 1e-9);
    EXPECT_NEAR(fractionValue(ours.Exposure), exposure, 1e-9) << ours.Exposure;
    if (tags.contains("ExifIFD:FNumber")) {
        // The 0.0051 tolerance allows our f-number text to be rounded to two decimals.
        EXPECT_NEAR(std::stod(ours.Fstops), numberOr0(tags, "ExifIFD:FNumber"), 0.0051) << ours.Fstops;
    } else {
        EXPECT_EQ(ours.Fstops, "");
    }
    expectApexAperture(ours.Aperture, tags, "ExifIFD:ApertureValue");
    expectApexAperture(ours.MaxAperture, tags, "ExifIFD:MaxApertureValue");
    EXPECT_EQ(ours.ShutterSpeed, tags.contains("ExifIFD:ShutterSpeedValue")
                                     ? shutterSpeedText(numberOr0(tags, "ExifIFD:ShutterSpeedValue"))
                                     : "");

    // The flash values our layouts use, with the wording the program shows.
    static const std::map<std::string, std::string> flashTexts = {
        {"0", "Flash did not fire"},
        {"9", "Flash fired, compulsory flash mode"},
        {"16", "Flash did not fire, compulsory flash mode"},
        {"24", "Flash did not fire, auto mode"},
    };
    // Any flash value without a listed text fails the test rather than pass unchecked.
    const std::string flash = tagOr(tags, "ExifIFD:Flash");
    if (flash.empty()) {
        EXPECT_EQ(ours.FlashDesc, "");
    } else if (flashTexts.contains(flash)) {
        EXPECT_EQ(ours.FlashDesc, flashTexts.at(flash));
    } else {
        ADD_FAILURE() << "no expected text for flash value " << flash;
    }

    // "MM" in the file's EXIF means Motorola order, and anything else, an absent tag included,
    // means Intel.
    EXPECT_EQ(ours.Motorola, tagOr(tags, "File:ExifByteOrder") == "MM");
}

// exiftool says where the thumbnail lies; our copy must be those bytes. A
// CR3 keeps it in a box of its own (THMB), which exiftool hands out whole.
void expectThumbnailAgrees(const TExif& ours, const exiftool::Tags& tags, const std::string& file)
{
    // exiftool's -b prints the CR3 thumbnail's raw bytes on stdout, and our copy must equal them
    // byte for byte.
    if (tags.contains("Canon:ThumbnailImage")) {
        const std::string theirs = exiftool::run({"-b", "-Canon:ThumbnailImage", file});
        ASSERT_FALSE(theirs.empty());
        EXPECT_TRUE(ours.ThumbValid);
        EXPECT_EQ(ours.ThumbLength, theirs.size());
        EXPECT_EQ(ours.Thumbnail, fixture::Bytes(theirs.begin(), theirs.end()));
        return;
    }
    // Without an IFD1 thumbnail both values are 0, so ours must report offset 0 and length 0, and
    // the zero length then counts as no JPEG.
    const auto offset = static_cast<std::uint32_t>(numberOr0(tags, "IFD1:ThumbnailOffset"));
    const auto length = static_cast<std::uint32_t>(numberOr0(tags, "IFD1:ThumbnailLength"));
    EXPECT_EQ(ours.ThumbOffset, offset);
    EXPECT_EQ(ours.ThumbLength, length);
    const fixture::Bytes bytes = fixture::readFile(file);
    // Keeps the slice inside the file before bytes are read at exiftool's offset.
    ASSERT_LE(std::size_t{offset} + length, bytes.size());
    const fixture::Bytes theirs(bytes.begin() + offset, bytes.begin() + offset + length);
    // A valid thumbnail starts with the JPEG SOI marker FF D8; the broken-thumbnail layout zeroes
    // exactly these two bytes.
    const bool isJpeg = length >= 2 && theirs[0] == 0xFF && theirs[1] == 0xD8;
    EXPECT_EQ(ours.ThumbValid, isJpeg);
    if (isJpeg) {
        EXPECT_EQ(ours.Thumbnail, theirs);
    } else {
        EXPECT_TRUE(ours.Thumbnail.empty());
    }
}

void expectKeywordsAgree(const TExif& ours, const exiftool::Tags& tags)
{
    EXPECT_EQ(ours.Keywords, tagOr(tags, "IPTC:Keywords"));
    EXPECT_EQ(ours.Keyword, tagOr(tags, "XMP-dc:Subject"));
    EXPECT_EQ(ours.HierarchicalSubject, tagOr(tags, "XMP-lr:HierarchicalSubject"));
    const std::string rating = tagOr(tags, "XMP-xmp:Rating", "0");
    // An absent rating counts as "0" and the rejected rating -1 becomes '-'. Otherwise the first
    // character is used, so "4" gives '4'.
    EXPECT_EQ(ours.Rating, rating == "-1" ? '-' : rating.at(0));
}

// The minimal read must leave every keyword field empty and the rating '0'.
void expectNoKeywords(const TExif& ours)
{
    EXPECT_EQ(ours.Keywords, "");
    EXPECT_EQ(ours.Keyword, "");
    EXPECT_EQ(ours.HierarchicalSubject, "");
    EXPECT_EQ(ours.Rating, '0');
}

class AgreementWithExiftool : public ::testing::TestWithParam<CameraLayout> {
protected:
    void SetUp() override
    {
        // The skip comes before any file is built, because building the layouts itself runs
        // exiftool.
        if (!exiftool::find())
            GTEST_SKIP() << "exiftool is not installed";
        folder_ = fs::path(std::getenv("HOME")) / GetParam().name;
        fs::create_directories(folder_);
        file_ = (folder_ / ("photo" + GetParam().extension)).string();
        GetParam().make(file_, folder_.string());
    }

    fs::path folder_;
    std::string file_;
};

TEST_P(AgreementWithExiftool, readsWhatExiftoolReads)
{
    const exiftool::Tags tags = exiftool::readTags(file_);
    // The file must come out in the byte order its layout promises before any field is compared.
    ASSERT_EQ(tagOr(tags, "File:ExifByteOrder"), GetParam().byteOrder);
    TExif reader;

    ASSERT_TRUE(ReadExifFile(reader, file_, ExifMode::ReadAll));
    expectCameraFieldsAgree(reader, tags);
    expectThumbnailAgrees(reader, tags, file_);
    expectKeywordsAgree(reader, tags);

    // The same reader is reused, so this also checks that ReadMin overwrites the camera fields and
    // clears the keywords that ReadAll filled.
    ASSERT_TRUE(ReadExifFile(reader, file_, ExifMode::ReadMin));
    expectCameraFieldsAgree(reader, tags);
    expectThumbnailAgrees(reader, tags, file_);
    expectNoKeywords(reader);
}

INSTANTIATE_TEST_SUITE_P(CameraLayouts, AgreementWithExiftool, ::testing::ValuesIn(cameraLayouts()),
                         [](const auto& named) { return named.param.name; });

TEST(AFileCutInsideItsThumbnail, failsButKeepsTheFieldsExiftoolReadBeforeTheCut)
{
    if (!exiftool::find())
        GTEST_SKIP() << "exiftool is not installed";
    const fs::path folder = fs::path(std::getenv("HOME")) / "cut";
    fs::create_directories(folder);
    const std::string file = (folder / "photo.jpg").string();
    // Only the little-endian JPEG with a thumbnail is built.
    for (const auto& layout : cameraLayouts())
        if (layout.name == "JpegLittleEndianWithThumbnail")
            layout.make(file, folder.string());
    const exiftool::Tags whole = exiftool::readTags(file);
    // The cut falls halfway into the thumbnail. For example offset 2000 and length 6000 keep the
    // first 5000 bytes.
    const auto cut =
        std::stoul(whole.at("IFD1:ThumbnailOffset")) + std::stoul(whole.at("IFD1:ThumbnailLength")) / 2;
    fixture::Bytes bytes = fixture::readFile(file);
    bytes.resize(cut);
    fixture::writeFile(file, bytes);

    TExif reader;
    // The read throws, yet the fields read before the cut must still match the tags of the whole
    // file.
    EXPECT_THROW(ReadExifFile(reader, file, ExifMode::ReadMin), ExifError);
    expectCameraFieldsAgree(reader, whole);
    EXPECT_FALSE(reader.ThumbValid);
    EXPECT_TRUE(reader.Thumbnail.empty());
}

}  // namespace
