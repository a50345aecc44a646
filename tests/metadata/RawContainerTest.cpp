// SPDX-License-Identifier: GPL-3.0-or-later
// CR3 boxes and the RAF header around the EXIF: what the walk finds in good
// structures exiftool does not write, and that damaged ones give nothing.
#include "BoxedRawLayouts.h"
#include "ReaderTest.h"

using namespace lumora;

using namespace fixture;

namespace {

// EXIF date form "YYYY:MM:DD HH:MM:SS", shared by the CR3 and RAF fixtures and by the expectation
// below.
const std::string kDate = "2019:05:04 13:22:10";

// Camera fields go to CMT1 in the default byte order and exposure fields to CMT2 in Motorola
// order, so one CR3 file exercises both byte orders across two separate TIFF blocks.
Cr3Content cr3Content()
{
    Cr3Content content;
    content.cmt1 = tiff(ifd({ascii(0x010F, "Canon"), ascii(0x0110, "Canon EOS R5"), shortValue(0x0112, 8)}));
    content.cmt2 = tiff(ifd({rational(0x829A, 1, 250), shortValue(0x8827, 400), ascii(0x9003, kDate)}),
                        {.order = ByteOrder::Motorola});
    content.thumbnail = smallJpeg();
    return content;
}

// The RAF embeds a JPEG whose single Motorola TIFF carries the same fields as the CR3 through an
// Exif sub-IFD, plus an IFD1 thumbnail, so both containers must yield identical values.
Bytes rafJpeg()
{
    return jpeg({app1Exif(tiff(
        ifd({ascii(0x010F, "FUJIFILM"), ascii(0x0110, "X-T3"), shortValue(0x0112, 8),
             subIfd(0x8769, ifd({rational(0x829A, 1, 250), shortValue(0x8827, 400), ascii(0x9003, kDate)}))})
            .then(ifd(thumbnailEntries(smallJpeg()))),
        {.order = ByteOrder::Motorola}))});
}

Bytes rafBytes()
{
    return rafFile({.jpeg = rafJpeg()});
}

// Writes value big-endian at offset at into a copy: 0x7FFFFFFF becomes 7F FF FF FF. at() throws
// std::out_of_range if any of the four bytes lies past the end.
Bytes withBigEndian32(Bytes bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    return bytes;
}

// resize drops everything from size on, which simulates a file cut off on a card.
Bytes cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// The position of the first box of the given type, to cut or break it.
std::size_t boxPosition(const Bytes& bytes, std::string_view type)
{
    // The type must occur in bytes; the first match of the four characters is taken wherever it
    // sits, and 4 is subtracted because a box starts with its 4-byte size in front of the type.
    const auto found = std::search(bytes.begin(), bytes.end(), type.begin(), type.end());
    return static_cast<std::size_t>(found - bytes.begin()) - 4;
}

// Wraps a moov payload between the CR3 file-type box and a 64-byte mdat, so only the moov contents
// vary between cases.
Bytes cr3Around(const Bytes& moovPayload)
{
    return concat({cr3FileType(), box("moov", moovPayload), box("mdat", Bytes(64, 0x55))});
}

void expectCameraFields(const TExif& e, const std::string& make, const std::string& model)
{
    EXPECT_EQ(e.Make, make);
    EXPECT_EQ(e.Model, model);
    EXPECT_EQ(e.Orientation, 8);
    EXPECT_EQ(e.DateTimeOriginal, kDate);
    EXPECT_EQ(e.ISO, 400);
    // The rational 1/250 is expected back as the text "1/250", and orientation 8 and ISO 400 come
    // from the SHORT entries of the fixtures.
    EXPECT_EQ(e.Exposure, "1/250");
    EXPECT_TRUE(e.ThumbValid);
    EXPECT_EQ(e.Thumbnail, smallJpeg());
}

struct GoodFile {
    const char* name;
    Bytes bytes;
    const char* make;
    const char* model;
};

class AGoodContainer : public ReaderTest, public ::testing::WithParamInterface<GoodFile> {};

TEST_P(AGoodContainer, yieldsTheCameraFieldsOfItsTiffBlocks)
{
    // ReadMin is enough for every field checked here, the thumbnail included.
    read(GetParam().bytes, ExifMode::ReadMin);
    expectCameraFields(reader, GetParam().make, GetParam().model);
}

// Defined after kDate in the same file, so static initialization has already built kDate when
// cr3Content() runs here.
const Bytes kCr3 = cr3File(cr3Content());

// Each case is named after its name field, so a failure report names the layout.
INSTANTIATE_TEST_SUITE_P(
    Layouts, AGoodContainer,
    ::testing::Values(GoodFile{"Cr3", kCr3, "Canon", "Canon EOS R5"},
                      // A 64-bit box size, and a last box that runs to the end (size 0).
                      GoodFile{"Cr3WithLargeSizes",
                               concat({cr3FileType(), largeBox("moov", canonMetadataBox(cr3Content())),
                                       box("mdat", Bytes(64, 0x55), 0)}),
                               "Canon", "Canon EOS R5"},
                      // Another uuid box in moov before Canon's, as newer bodies write.
                      GoodFile{"Cr3WithAnotherUuidFirst",
                               cr3Around(concat({uuidBox(kCanonPreviewUuid, Bytes(32, 0)),
                                                 canonMetadataBox(cr3Content())})),
                               "Canon", "Canon EOS R5"},
                      // A card cut off in the sensor data still has the metadata in front.
                      GoodFile{"Cr3CutInItsSensorData", cut(kCr3, kCr3.size() - 100), "Canon",
                               "Canon EOS R5"},
                      GoodFile{"Raf", rafBytes(), "FUJIFILM", "X-T3"}),
    [](const auto& named) { return std::string(named.param.name); });

struct DamagedFile {
    const char* name;
    Bytes bytes;
};

class ADamagedContainer : public ReaderTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(ADamagedContainer, givesAnEmptyResultWithoutAnError)
{
    // read() asserts that ReadExifFile returns true, so a damaged container must still count as a
    // successful read, just with every field left empty.
    read(GetParam().bytes);

    EXPECT_EQ(reader.Make, "");
    EXPECT_EQ(reader.Model, "");
    EXPECT_EQ(reader.DateTimeOriginal, "");
    EXPECT_EQ(reader.ISO, 0);
    EXPECT_FALSE(reader.ThumbValid);
}

const Bytes kRaf = rafBytes();
// Offsets of the size fields of the moov and CMT1 boxes in kCr3, used to cut or overwrite them.
const std::size_t kMoov = boxPosition(kCr3, "moov");
const std::size_t kCmt1 = boxPosition(kCr3, "CMT1");

// Empty boxes in front of moov, more than any camera writes.
Bytes manyBoxesFirst()
{
    // Each empty free box is only its 8-byte header, so the 100 of them put moov 800 bytes behind
    // the file-type box.
    Bytes boxes;
    const Bytes empty = box("free", {});
    for (int i = 0; i < 100; ++i)
        boxes.insert(boxes.end(), empty.begin(), empty.end());
    return concat({cr3FileType(), boxes, box("moov", canonMetadataBox(cr3Content()))});
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ADamagedContainer,
    ::testing::Values(
        DamagedFile{"Cr3CutInsideCmt1", cut(kCr3, kCmt1 + 20)},
        DamagedFile{"Cr3MoovPastTheEnd",
                    withBigEndian32(kCr3, kMoov, static_cast<std::uint32_t>(kCr3.size()))},
        DamagedFile{"Cr3Cmt1PastItsParent", withBigEndian32(kCr3, kCmt1, 0x7FFFFFFF)},
        DamagedFile{"Cr3Cmt1OfSize0", withBigEndian32(kCr3, kCmt1, 0)},
        DamagedFile{"Cr3Cmt1SmallerThanItsHead", withBigEndian32(kCr3, kCmt1, 4)},
        DamagedFile{
            "Cr3MoovWithAWrappingLargeSize",
            withBigEndian32(withBigEndian32(concat({cr3FileType(),
                                                    largeBox("moov", canonMetadataBox(cr3Content()))}),
                                            boxPosition(kCr3, "moov") + 8, 0xFFFFFFFF),
                            boxPosition(kCr3, "moov") + 12, 0xFFFFFFF0)},
        DamagedFile{"Cr3BehindTooManyBoxes", manyBoxesFirst()},
        DamagedFile{"Cr3OtherBrand",
                    concat({box("ftyp", bytesOf("heic")), box("moov", canonMetadataBox(cr3Content()))})},
        DamagedFile{"RafCutInsideItsHeader", cut(kRaf, 86)},
        DamagedFile{"RafCutBeforeItsJpeg", cut(kRaf, kRafJpegOffset + 1)},
        DamagedFile{"RafJpegPastTheEnd", withBigEndian32(kRaf, 84, static_cast<std::uint32_t>(kRaf.size()))},
        DamagedFile{"RafJpegLongerThanTheFile", withBigEndian32(kRaf, 88, 0xFFFFFFF0)},
        DamagedFile{"RafPointingAtNoJpeg", withBigEndian32(kRaf, 84, 16)}),
    [](const auto& named) { return std::string(named.param.name); });

}  // namespace
