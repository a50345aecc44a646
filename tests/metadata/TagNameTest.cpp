// SPDX-License-Identifier: GPL-3.0-or-later
// The tag-name table behind the log: its edges, one sample of every family
// it covers, the numbers two families share, and the gaps between them.
#include "exifvelden.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

using namespace lumora;

namespace {

struct NameCase {
    std::uint16_t tag;
    std::string_view name;
};

constexpr NameCase kNameCases[] = {
    // First and last rows.
    {0x0000, "GPSVersionID"},
    {0xC65C, "BestQualityScale"},
    // GPS, last tag.
    {0x001E, "GPSDifferential"},
    // TIFF 6.0 with its own spelling, and its extensions.
    {0x00FE, "NewSubfileType"},
    {0x0107, "Threshholding"},
    {0x8298, "Copyright"},
    {0x014A, "SubIFDs"},
    {0x015B, "JPEGTables"},
    {0x0190, "GlobalParametersIFD"},
    {0x02BC, "XMLPacket"},
    {0x84E0, "Site"},
    {0x87AC, "ImageLayer"},
    // TIFF/EP, which DNG builds on.
    {0x828D, "CFARepeatPatternDim"},
    {0x920D, "Noise"},
    {0x9216, "TIFFEPStandardID"},
    // EXIF and its directory pointers.
    {0x8769, "ExifIFDPointer"},
    {0x8825, "GPSInfoIFDPointer"},
    {0xA005, "InteroperabilityIFDPointer"},
    {0x8827, "ISOSpeedRatings"},
    {0xA420, "ImageUniqueID"},
    // DNG.
    {0xC612, "DNGVersion"},
    {0xC635, "MakerNoteSafety"},
    {0xC65A, "CalibrationIlluminant1"},
    // Numbers two families name differently keep the GPS and EXIF name.
    {0x0001, "GPSLatitudeRef"},
    {0x9214, "SubjectArea"},
    {0xA214, "SubjectLocation"},
    // Gaps: behind GPS, before TIFF, between the DNG blocks, behind the table.
    {0x001F, "unknown"},
    {0x00FD, "unknown"},
    {0x1000, "unknown"},
    {0xC636, "unknown"},
    {0xC65D, "unknown"},
    {0xFFFF, "unknown"},
};

}  // namespace

TEST(TagNameTable, namesEachFamilyAndCallsTheGapsUnknown)
{
    for (const auto& c : kNameCases)
        EXPECT_EQ(TagName(c.tag), c.name) << std::hex << "tag 0x" << c.tag;
}

TEST(TagNameTable, knowsExactly264Tags)
{
    int named = 0;
    for (std::uint32_t tag = 0; tag <= 0xFFFF; ++tag)
        if (TagName(static_cast<std::uint16_t>(tag)) != "unknown")
            ++named;
    EXPECT_EQ(named, 264);
}
