// SPDX-License-Identifier: GPL-3.0-or-later
// Segments, TIFF headers, the IFD walk and the thumbnail.
#include "ReaderTest.h"

using namespace lumora;

using namespace fixture;

namespace {

// The 19 characters of an EXIF date. With its zero byte the entry has count 20.
const std::string kDate = "2019:05:04 13:22:10";

Ifd exifIfd()
{
    // These are the EXIF values expectCameraFields checks: exposure 1/250, ISO 400 and the capture
    // date.
    return ifd({rational(0x829A, 1, 250), shortValue(0x8827, 400), ascii(0x9003, kDate)});
}

Ifd camera()
{
    // IFD0 has exactly four entries, which the logged "Count: 4" relies on. IFD1 carries the
    // thumbnail.
    return ifd({ascii(0x010F, "Canon"), ascii(0x0110, "Canon EOS 5D"), shortValue(0x0112, 6),
                subIfd(0x8769, exifIfd())})
        .then(ifd(thumbnailEntries(smallJpeg())));
}

// The shared check for every layout built from camera(). It covers fields from IFD0, from the EXIF
// sub-IFD and from IFD1's thumbnail.
void expectCameraFields(const TExif& e)
{
    EXPECT_EQ(e.Make, "Canon");
    EXPECT_EQ(e.Model, "Canon EOS 5D");
    EXPECT_EQ(e.Orientation, 6);
    EXPECT_EQ(e.DateTimeOriginal, kDate);
    EXPECT_EQ(e.ISO, 400);
    EXPECT_EQ(e.Exposure, "1/250");
    EXPECT_TRUE(e.ThumbValid);
    EXPECT_EQ(e.Thumbnail, smallJpeg());
}

}  // namespace

class AJpegInEitherByteOrder : public ReaderTest, public ::testing::WithParamInterface<ByteOrder> {};

TEST_P(AJpegInEitherByteOrder, yieldsTheCameraFieldsAndTheThumbnailOfIfd1)
{
    read(jpeg({app1Exif(tiff(camera(), {.order = GetParam()}))}));

    expectCameraFields(reader);
    EXPECT_EQ(reader.Motorola, GetParam() == ByteOrder::Motorola);
    EXPECT_EQ(reader.TiffBase, 12u);  // SOI, marker, length, "Exif\0\0"
    // The swap line is logged only for big-endian (Motorola) data.
    EXPECT_EQ(log.contains("Motorola - SWAP aktiviert"), GetParam() == ByteOrder::Motorola);
}

INSTANTIATE_TEST_SUITE_P(Orders, AJpegInEitherByteOrder,
                         ::testing::Values(ByteOrder::Intel, ByteOrder::Motorola));

class AJpegWithIfd0At : public ReaderTest, public ::testing::WithParamInterface<std::uint32_t> {};

// The loop starts two bytes past the IFD offset, after the entry count, and the TIFF base of 12 is
// added. For example, offset 26 logs "Start Loop offset: 28+12 count: 4".
TEST_P(AJpegWithIfd0At, readsTheCountThereAndTheEntriesBehindIt)
{
    const std::uint32_t offset = GetParam();
    read(jpeg({app1Exif(tiff(camera(), {.ifd0Offset = offset}))}));

    expectCameraFields(reader);
    EXPECT_TRUE(log.contains("IFD-Header gelesen: 4949  Offset: " + std::to_string(offset) + "    Count: 4"));
    EXPECT_TRUE(log.contains("Start Loop offset: " + std::to_string(offset + 2) + "+12 count: 4"));
}

// 8 places IFD0 right behind the TIFF header. 26 and 1000 leave gaps the reader must jump over.
INSTANTIATE_TEST_SUITE_P(Offsets, AJpegWithIfd0At, ::testing::Values(8u, 26u, 1000u));

TEST_F(ReaderTest, aCr2IsWalkedFromOffset16WithTiffBase0)
{
    // A bare file has no JPEG wrapper, so offsets count from byte 0. The CR2 header puts IFD0 at
    // 16.
    read(tiff(camera(), {.ifd0Offset = 16, .cr2Header = true}), ExifMode::ReadMin);

    expectCameraFields(reader);
    EXPECT_EQ(reader.TiffBase, 0u);
    EXPECT_TRUE(log.contains("SOI gelesen:   Is RAW   "));
    EXPECT_TRUE(log.contains("TIFF-Header wird  gelesen:   Aktpos: 0"));
    EXPECT_TRUE(log.contains("Start Loop offset: 16+0 count: 0"));
    EXPECT_TRUE(log.contains("IFD-Header number of entries count: 4"));
}

// RAW files take byte order and IFD0 offset from their own header.
struct RawLayout {
    const char* name;
    ByteOrder order;
    std::uint32_t ifd0Offset;
};

class ARawFile : public ReaderTest, public ::testing::WithParamInterface<RawLayout> {};

TEST_P(ARawFile, isReadThroughItsOwnTiffHeader)
{
    // Byte order and IFD0 offset vary together, so each RAW layout has to be taken from the file's
    // own header.
    read(tiff(camera(), {.order = GetParam().order, .ifd0Offset = GetParam().ifd0Offset}), ExifMode::ReadMin);

    expectCameraFields(reader);
    EXPECT_EQ(reader.Motorola, GetParam().order == ByteOrder::Motorola);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ARawFile,
                         ::testing::Values(RawLayout{"IntelAt8", ByteOrder::Intel, 8},
                                           RawLayout{"MotorolaAt8", ByteOrder::Motorola, 8},
                                           RawLayout{"MotorolaAt16", ByteOrder::Motorola, 16},
                                           RawLayout{"IntelAt300", ByteOrder::Intel, 300}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST_F(ReaderTest, anIfdChainThatLeadsBackEndsInsteadOfLoopingForever)
{
    // IFD1 links back to IFD0, and the EXIF pointer of IFD0 points at IFD0 itself.
    const Ifd looping = ifd({ascii(0x010F, "Canon"), raw(0x8769, type::Long, 1, 8)})
                            .then(ifd(thumbnailEntries(smallJpeg())).withNextOffset(8));
    read(jpeg({app1Exif(tiff(looping))}));

    EXPECT_EQ(reader.Make, "Canon");
    EXPECT_TRUE(reader.ThumbValid);
    // One skip comes from the EXIF pointer and one from IFD1's back link. Only IFD0 and IFD1 start
    // a loop.
    EXPECT_EQ(log.countStartingWith("IFD übersprungen (schon gelesen)"), 2);
    EXPECT_EQ(log.countStartingWith("Start Loop offset: "), 2);
}

TEST_F(ReaderTest, aVeryLongIfdChainIsCutAtTheDepthLimit)
{
    // Each then() puts the chain built so far behind a new head. The IFD holding Make ends up
    // 201st in line, past the depth limit.
    Ifd chain = ifd({ascii(0x010F, "Ende")});
    for (int i = 0; i < 200; ++i)
        chain = ifd({shortValue(0x0112, 1)}).then(chain);
    read(tiff(chain), ExifMode::ReadMin);

    EXPECT_EQ(reader.Make, "");  // never reached
    EXPECT_EQ(log.countStartingWith("IFD übersprungen (zu tief verschachtelt)"), 1);
}

TEST_F(ReaderTest, aFloatEntryEndsItsSubIfdButTheParentGoesOn)
{
    // The Float entry sits between ISO and the date. Entries before it are read and the date after
    // it is not.
    const Ifd exif = ifd({shortValue(0x8827, 400), raw(0x9999, type::Float, 1, 0), ascii(0x9003, kDate)});
    const Ifd ifd0 =
        ifd({subIfd(0x8769, exif), ascii(0x0131, "Firmware 1.0")}).then(ifd(thumbnailEntries(smallJpeg())));
    read(jpeg({app1Exif(tiff(ifd0))}));

    EXPECT_EQ(reader.ISO, 400);
    EXPECT_EQ(reader.DateTimeOriginal, "");
    // Software follows the sub-IFD pointer in IFD0. That it is read shows the parent walk went on
    // after the sub-IFD stopped.
    EXPECT_EQ(reader.Software, "Firmware 1.0");
    EXPECT_TRUE(reader.ThumbValid);
    EXPECT_EQ(log.countStartingWith("Tag scheint korrupt"), 1);
}

TEST_F(ReaderTest, aFloatEntryInIfd0SkipsItsNextIfdLink)
{
    const Ifd ifd0 = ifd({ascii(0x010F, "Canon"), raw(0x9999, type::Float, 1, 0)})
                         .then(ifd(thumbnailEntries(smallJpeg())));
    read(jpeg({app1Exif(tiff(ifd0))}));

    EXPECT_EQ(reader.Make, "Canon");
    // Here the Float entry stops IFD0 itself, so its next-IFD link is never followed and no
    // thumbnail is found.
    EXPECT_FALSE(reader.ThumbValid);
    EXPECT_EQ(reader.ThumbOffset, 0u);
}

TEST_F(ReaderTest, aThumbnailOfLength0GivesNoThumbnailAndOneLine)
{
    // The thumbnail offset points at real JPEG bytes, but the length entry says 0.
    const Ifd ifd0 = ifd({ascii(0x010F, "Canon")})
                         .then(ifd({blob(0x0201, type::Long, 1, smallJpeg()), longValue(0x0202, 0)}));
    read(jpeg({app1Exif(tiff(ifd0))}));

    EXPECT_FALSE(reader.ThumbValid);
    EXPECT_TRUE(reader.Thumbnail.empty());
    EXPECT_EQ(log.countStartingWith("Thumboffset: "), 1);
}

TEST_F(ReaderTest, aThumbnailThatIsNoJpegIsDroppedWithASecondLine)
{
    const Ifd ifd0 = ifd({ascii(0x010F, "Canon")}).then(ifd(thumbnailEntries(bytesOf("no jpeg at all"))));
    read(jpeg({app1Exif(tiff(ifd0))}));

    EXPECT_FALSE(reader.ThumbValid);
    EXPECT_TRUE(reader.Thumbnail.empty());
    // 14 is the length of "no jpeg at all". The length is kept even though the bytes are dropped.
    EXPECT_EQ(reader.ThumbLength, 14u);
    EXPECT_EQ(log.countStartingWith("Thumboffset: "), 2);
}

TEST_F(ReaderTest, aThumbnailReachingPastTheEndIsAReadErrorThatKeepsTheFields)
{
    const Ifd ifd0 = ifd({ascii(0x010F, "Canon")})
                         .then(ifd({blob(0x0201, type::Long, 1, smallJpeg()), longValue(0x0202, 1'000'000)}));
    const auto path = put(jpeg({app1Exif(tiff(ifd0))}));

    try {
        ReadExifFile(reader, path.string(), ExifMode::ReadMin);
        FAIL() << "no read error";
    } catch (const ExifError& e) {
        // Fields read before the failure stay in the reader.
        EXPECT_EQ(e.kind(), ExifError::Kind::Read);
    }
    EXPECT_EQ(reader.Make, "Canon");
    EXPECT_FALSE(reader.ThumbValid);
}

TEST_F(ReaderTest, theFirstHalfOfAGoodFileEndsInAReadErrorWithTheFieldsSoFar)
{
    // A large segment behind the EXIF block puts the cut behind the metadata.
    const Bytes good = jpeg({app1Exif(tiff(camera())), segment(0xE2, Bytes(4000, 0x55))});
    const auto path = put(firstHalf(good));

    EXPECT_THROW(ReadExifFile(reader, path.string(), ExifMode::ReadAll), ExifError);
    EXPECT_EQ(reader.Make, "Canon");
    EXPECT_EQ(reader.DateTimeOriginal, kDate);
    // ReadAll mode is used, yet the cut still leaves the EXIF fields that were read before it.
    EXPECT_FALSE(reader.ThumbValid);  // the thumbnail step comes after the walk
}

TEST_F(ReaderTest, theFirstHalfOfARawFileFailsCleanly)
{
    // The 3000-byte entry makes the file long enough that half of it ends inside the entry data,
    // after Make.
    Bytes good = tiff(ifd({ascii(0x010F, "Canon"), undefined(0x927C, Bytes(3000, 1))})
                          .then(ifd(thumbnailEntries(smallJpeg()))),
                      {.ifd0Offset = 16, .cr2Header = true});
    const auto path = put(firstHalf(good), "bild.cr2");

    EXPECT_THROW(ReadExifFile(reader, path.string(), ExifMode::ReadMin), ExifError);
    EXPECT_EQ(reader.Make, "Canon");
}

TEST_F(ReaderTest, aFileThatIsNoImageLogsOnlyItsFirstLines)
{
    const auto path = put(bytesOf("GIF89a and more bytes"), "bild.gif");
    // A file that is no image is not an error: the read returns true.
    ASSERT_TRUE(ReadExifFile(reader, path.string(), ExifMode::ReadAll));

    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u);
    // The logged lines are a rule of 87 dashes after one blank, the path, the rule again, and the
    // first two bytes as read.
    EXPECT_EQ(lines[0], " " + std::string(87, '-'));
    EXPECT_EQ(lines[1], path.string());
    EXPECT_EQ(lines[2], lines[0]);
    EXPECT_EQ(lines[3], "SOI gelesen: 4947");
    EXPECT_EQ(reader.Make, "");
}

TEST_F(ReaderTest, anEmptyFileIsNoImageRatherThanAnError)
{
    // Even an empty file gets an SOI line, with zeros for the missing bytes.
    read({});
    EXPECT_TRUE(log.contains("SOI gelesen: 0000"));
    EXPECT_FALSE(reader.ThumbValid);
}

TEST_F(ReaderTest, metadataBehindTheFirstQuantisationTableIsNotRead)
{
    read(jpeg({quantisationTable(), app1Exif(tiff(camera()))}));
    EXPECT_EQ(reader.Make, "");
    // The marker loop stops at the quantisation table, so the APP1 segment behind it is never
    // reached.
    EXPECT_EQ(log.countStartingWith("Marker gelesen im Loop: "), 1);
}

TEST_F(ReaderTest, aFirstApp1HoldingXmpIsWalkedAsExifAndNoXmpIsRead)
{
    const auto path = put(jpeg({app1Xmp(xmpPacket({.rating = "4", .subjects = {"Berg"}}))}));
    try {
        // The XMP packet is parsed as a TIFF header, and its offsets may throw. The test accepts
        // either outcome and checks only the fields.
        ReadExifFile(reader, path.string(), ExifMode::ReadAll);
    } catch (const ExifError&) {
        // meaningless offsets may well point outside the file
    }
    // Rating keeps its initial '0' and Keyword stays empty, so no XMP was read.
    EXPECT_EQ(reader.Rating, '0');
    EXPECT_EQ(reader.Keyword, "");
}

TEST_F(ReaderTest, modeReadminLeavesXmpAndIptcUnread)
{
    read(jpeg({app1Exif(tiff(camera())),
               app1Xmp(xmpPacket(
                   {.rating = "4", .subjects = {"Berg"}, .hierarchicalSubjects = {"Orte|Schweiz"}})),
               app13({photoshopResource(0x0404, iptcKeywords({"a"}))})}),
         ExifMode::ReadMin);

    EXPECT_EQ(reader.Keywords, "");
    EXPECT_EQ(reader.Keyword, "");
    EXPECT_EQ(reader.HierarchicalSubject, "");
    EXPECT_EQ(reader.Rating, '0');
    // The "searchPOS: " line does not appear at all, so no XMP or IPTC search ran in ReadMin.
    EXPECT_EQ(log.countStartingWith("searchPOS: "), 0);
    EXPECT_EQ(reader.Make, "Canon");
}

TEST_F(ReaderTest, aVanishedFileLeavesNothingOfThePreviousOne)
{
    read(jpeg({app1Exif(tiff(camera()))}));
    ASSERT_TRUE(reader.ThumbValid);
    log.clear();

    // A missing file returns false. The previous file's fields are still cleared, and nothing is
    // logged.
    EXPECT_FALSE(ReadExifFile(reader, (folder / "weg.jpg").string(), ExifMode::ReadMin));

    EXPECT_EQ(reader.Make, "");
    EXPECT_EQ(reader.DateTimeOriginal, "");
    EXPECT_EQ(reader.Orientation, 0);
    EXPECT_FALSE(reader.ThumbValid);
    EXPECT_TRUE(reader.Thumbnail.empty());
    EXPECT_EQ(log.text(), "");
}

TEST_F(ReaderTest, aFolderGivesAnOpenError)
{
    try {
        // Opening a folder fails with kind Open, not Read.
        ReadExifFile(reader, folder.string(), ExifMode::ReadMin);
        FAIL() << "no error";
    } catch (const ExifError& e) {
        EXPECT_EQ(e.kind(), ExifError::Kind::Open);
    }
}

TEST_F(ReaderTest, aTakenThumbnailLeavesTheReaderAndKeepsThumbValid)
{
    read(jpeg({app1Exif(tiff(camera()))}));
    // TakeThumbnail moves the bytes out, but ThumbValid stays true.
    EXPECT_EQ(reader.TakeThumbnail(), smallJpeg());
    EXPECT_TRUE(reader.Thumbnail.empty());
    EXPECT_TRUE(reader.ThumbValid);
}
