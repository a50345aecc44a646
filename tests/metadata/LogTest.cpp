// SPDX-License-Identifier: GPL-3.0-or-later
// The metadata log: exact lines of one walk, and the log file itself.
#include "ReaderTest.h"

#include <fstream>
#include <iterator>

using namespace lumora;

using namespace fixture;

TEST_F(ReaderTest, theLogShowsEveryStepOfAWalkInItsOwnWords)
{
    // SOI | APP0 (2..19) | APP1 at 20, TIFF header at 30: IFD0 at 8 with Make
    // "Abc" in its value field, IFD1 at 26 with a 7-byte "thumbnail" at 56 | DQT at 93
    Bytes app0 = segment(0xE0, Bytes(14, 0));
    // IFD0 holds only Make; then() chains IFD1, whose thumbnail is seven bytes of text rather than
    // a JPEG.
    const Ifd ifd0 = ifd({ascii(0x010F, "Abc")}).then(ifd(thumbnailEntries(bytesOf("NOTJPEG"))));
    const auto path = put(jpeg({app0, app1Exif(tiff(ifd0))}));
    ASSERT_TRUE(ReadExifFile(reader, path.string(), ExifMode::ReadMin));

    const std::string separator = " " + std::string(87, '-');
    // Length is the two length bytes read little-endian and SwappedLength the same bytes swapped:
    // APP0 with 14 data bytes has length 16 (0x0010), which unswapped reads 0x1000 = 4096; APP1
    // gives 0x47 = 71 and 0x4700 = 18176, DQT gives 67 and 17152. "Abc\0" sits in the value field
    // and read little-endian is 0x00636241 = 6513217. Entries start 2 bytes after the IFD's count,
    // so IFD0 at 8 logs 10+30; the thumbnail at 56 lies at 56 + 30 = 86 in the file.
    const std::vector<std::string> expected = {
        separator,
        path.string(),
        separator,
        "SOI gelesen: D8FF",
        "Marker gelesen im Loop: E0FF  Length: 4096  SwappedLength: 16 FilePos: 11",
        "Verarbeitung JPG $E0FF",
        "Marker gelesen im Loop: E1FF  Length: 18176  SwappedLength: 71 FilePos: 29",
        "Verarbeitung EXIF $E1FF",
        "Verarbeitung APP1 1 EXIF $E1FF",
        "IFD-Header gelesen: 4949  Offset: 8    Count: 1",
        "Start Loop offset: 10+30 count: 1",
        "Tag gefunden:: 010F   Dez: 271   TYP: 2   Offset: 6513217   Make",
        "Start Loop offset: 26+30 count: 0",
        "IFD-Header number of entries count: 2",
        "Tag gefunden:: 0201   Dez: 513   TYP: 4   Offset: 56   JPEGInterchangeFormat",
        "Tag gefunden:: 0202   Dez: 514   TYP: 4   Offset: 7   JPEGInterchangeFormatLength",
        "IFD-Footer offset: 0   FPOS nach: 86",
        "IFD-Footer offset: 26   FPOS nach: 86",
        "Marker gelesen im Loop: DBFF  Length: 17152  SwappedLength: 67 FilePos: 102",
        "Thumboffset: 86   Thumblenght: 7",
        "Thumboffset: 86   Thumblenght: 7",
    };
    // lines() keeps only text ended by CR LF, so this comparison alone would not notice a missing
    // final terminator; the ends_with check below covers that.
    EXPECT_EQ(log.lines(), expected);
    EXPECT_EQ(reader.Make, "Abc");
    // Every line ends with CR LF, the last one too.
    EXPECT_TRUE(log.text().ends_with("Thumblenght: 7\r\n"));
}

// No sink is set on this reader, so the walk has to run and fill its fields without any log
// attached.
TEST_F(ReaderTest, aReaderWithoutSinkReadsTheSame)
{
    const auto path = put(jpeg({app1Exif(tiff(ifd({ascii(0x010F, "Canon")})))}));
    TExif silent;
    ASSERT_TRUE(ReadExifFile(silent, path.string(), ExifMode::ReadAll));
    EXPECT_EQ(silent.Make, "Canon");
}

// Any number that is not in the table yields the literal "unknown", up to the largest 16-bit
// value.
TEST(TagName, namesTheTagsOfTheWalkAndCallsOthersUnknown)
{
    EXPECT_EQ(TagName(0x0000), "GPSVersionID");
    EXPECT_EQ(TagName(0x010F), "Make");
    EXPECT_EQ(TagName(0x8769), "ExifIFDPointer");
    EXPECT_EQ(TagName(0x9003), "DateTimeOriginal");
    EXPECT_EQ(TagName(0xC65C), "BestQualityScale");
    EXPECT_EQ(TagName(0x1234), "unknown");
    EXPECT_EQ(TagName(0xFFFF), "unknown");
}

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, because
// both iterators then start at end of stream.
std::string contentOf(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(FileLogSink, createsTruncatesAndKeepsTheBytesAsGiven)
{
    // Old content is written first so that the expectation after open shows the file was truncated
    // rather than just created.
    const auto path = std::filesystem::path(std::getenv("HOME")) / "Exif.log";
    fixture::writeFile(path, fixture::bytesOf("old content"));

    FileLogSink sink;
    sink.open(path.string());
    EXPECT_EQ(contentOf(path), "");
    sink.write("Exif-File vom 2024.01.02 03:04\r\n");
    // The file is read through a separate stream, so the line has to be flushed before it can be
    // seen there.
    sink.flush();
    EXPECT_EQ(contentOf(path), "Exif-File vom 2024.01.02 03:04\r\n");

    // truncate empties the file while it stays open, and the next write lands at offset 0: the
    // expected content after close holds only the new line.
    sink.truncate();
    EXPECT_EQ(contentOf(path), "");
    sink.write("SOI gelesen: D8FF\r\n");
    // Nothing is flushed between this write and close, so close has to push the pending line to
    // the file.
    sink.close();
    EXPECT_EQ(contentOf(path), "SOI gelesen: D8FF\r\n");
}

TEST(FileLogSink, aFolderThatDoesNotExistIsAnIoError)
{
    FileLogSink sink;
    // A missing parent folder makes open throw std::system_error rather than fail without notice.
    EXPECT_THROW(sink.open("/nonexistent-folder/Exif.log"), std::system_error);
}
