// SPDX-License-Identifier: GPL-3.0-or-later
// The preview of each RAW layout, checked against exiftool as the
// independent reader, through our own walk and through LibRaw.
#include "CameraFiles.h"
#include "Exiftool.h"
#include "RawFixtures.h"
#include "RawLayouts.h"
#include "RawPreview.h"
#include "RawPreviewSources.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::fixture;

namespace {

// Converts a QByteArray to fixture Bytes, so results can be compared with the pictures the test
// wrote.
Bytes bytesOf(const QByteArray& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Runs once for each entry of rawKinds(). Each test writes its own file into a fresh temporary
// folder.
class ARawFile : public ::testing::TestWithParam<RawKind> {
protected:
    void SetUp() override
    {
        // Every test here checks against exiftool or depends on a fixture set up for it, so
        // without exiftool the whole suite is skipped rather than failed.
        if (!exiftool::find())
            GTEST_SKIP() << "exiftool is not installed";
        ASSERT_TRUE(folder_.isValid());
        // Preview 640 x 424 and thumbnail 160 x 120 differ in size and bytes, so a test can tell
        // which of the two it got back.
        preview_ = makeCameraJpeg(640, 424, 1);
        thumbnail_ = makeCameraJpeg(160, 120, 2);
    }

    // The kind's file with the test's pictures and the given orientation.
    QString write(int orientation)
    {
        // The name carries the orientation and the kind's extension: orientation 8 with Cr2 gives
        // "shot8.cr2".
        const std::string path =
            folder_.filePath("shot" + QString::number(orientation)).toStdString() + GetParam().extension;
        GetParam().write(path, preview_, thumbnail_, orientation);
        return QString::fromStdString(path);
    }

    QTemporaryDir folder_;
    Bytes preview_;
    Bytes thumbnail_;
};

TEST_P(ARawFile, givesTheLargestPreviewWithTheBytesExiftoolFinds)
{
    // The ASSERT first proves that the fixture holds exactly preview_ under the kind's tag. A
    // broken fixture then stops here instead of being blamed on the extractor.
    const QString path = write(8);
    ASSERT_EQ(exiftoolImage(path.toStdString(), GetParam().exiftoolPreviewTag), preview_);

    const RawPreviewResult result = ExtractRawPreview(path, PreviewSize::Largest);

    ASSERT_TRUE(result.preview) << result.reason.toStdString();
    EXPECT_EQ(bytesOf(result.preview->jpeg), preview_);
    // A JPEG preview comes back as bytes only, with no decoded bitmap.
    EXPECT_TRUE(result.preview->bitmap.isNull());
    // Our own walk found it, not LibRaw behind it.
    EXPECT_TRUE(rawpreview::PreviewFromTiffWalk(path, PreviewSize::Largest).found);
    // The size and orientation are read from the file, not from the caller: 640 x 424 and the 8
    // written above.
    EXPECT_EQ(result.preview->size, QSize(640, 424));
    EXPECT_EQ(result.preview->orientation, 8);
}

TEST_P(ARawFile, isOpenedByLibRawWhichFindsTheSamePreview)
{
    // Orientation 6 here differs from the 8 of the previous test, so LibRaw's orientation is
    // checked against a value of its own.
    const QString path = write(6);
    ASSERT_TRUE(rawpreview::LibRawOpens(path));

    const RawPreviewResult result = rawpreview::PreviewFromLibRaw(path);

    ASSERT_TRUE(result.preview) << result.reason.toStdString();
    EXPECT_EQ(bytesOf(result.preview->jpeg), preview_);
    EXPECT_EQ(result.preview->size, QSize(640, 424));
    EXPECT_EQ(result.preview->orientation, 6);
}

TEST_P(ARawFile, givesItsSmallestPictureForThumbnails)
{
    const QString path = write(1);

    const RawPreviewResult result = ExtractRawPreview(path, PreviewSize::Smallest);

    ASSERT_TRUE(result.preview) << result.reason.toStdString();
    const RawKind& kind = GetParam();
    // Kinds with a smallest tag (Cr2, Arw) return the JPEG thumbnail itself. The others (Nef, Dng)
    // fall through to the RGB-strip checks.
    if (!kind.exiftoolSmallestTag.empty()) {
        ASSERT_EQ(exiftoolImage(path.toStdString(), kind.exiftoolSmallestTag), thumbnail_);
        EXPECT_EQ(bytesOf(result.preview->jpeg), thumbnail_);
        EXPECT_EQ(result.preview->size, QSize(160, 120));
        return;
    }
    // An RGB strip: red counts the columns, green and blue are the layout's.
    const QImage& bitmap = result.preview->bitmap;
    EXPECT_TRUE(result.preview->jpeg.isEmpty());
    EXPECT_EQ(bitmap.size(), kind.bitmapSize);
    EXPECT_EQ(result.preview->size, kind.bitmapSize);
    // Pixel (5, 7) must have red 5, because red equals the column. The last column repeats the
    // check at its edge; Dng's 128-wide strip gives red 127 there.
    EXPECT_EQ(bitmap.pixel(5, 7), qRgb(5, kind.bitmapGreen, kind.bitmapBlue));
    EXPECT_EQ(bitmap.pixel(kind.bitmapSize.width() - 1, 0),
              qRgb(kind.bitmapSize.width() - 1, kind.bitmapGreen, kind.bitmapBlue));
}

// The name lambda labels each instance by the kind, for example ".../Cr2", and PrintTo in the
// header prints the same name.
INSTANTIATE_TEST_SUITE_P(Layouts, ARawFile, ::testing::ValuesIn(rawKinds()),
                         [](const auto& test) { return test.param.name; });

// Every EXIF orientation, mirrored ones included, comes out of both readers
// as the file states it.
TEST(ARawPreview, keepsEveryOrientationTheFileStates)
{
    QTemporaryDir folder;
    // rawKinds() lists Cr2 first, so front() is the CR2 writer.
    const RawKind cr2 = rawKinds().front();
    const Bytes preview = makeCameraJpeg(64, 48, 3);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string path = folder.filePath(QString::number(orientation)).toStdString() + cr2.extension;
        // Each orientation gets its own file ("1.cr2" to "8.cr2") with no thumbnail, and both
        // readers are asked about the same file.
        cr2.write(path, preview, {}, orientation);
        const auto walked = ExtractRawPreview(QString::fromStdString(path), PreviewSize::Largest);
        const auto libRaw = rawpreview::PreviewFromLibRaw(QString::fromStdString(path));
        // Streams the orientation into the failure message, so a failing loop pass names its
        // value.
        ASSERT_TRUE(walked.preview && libRaw.preview) << orientation;
        EXPECT_EQ(walked.preview->orientation, orientation);
        EXPECT_EQ(libRaw.preview->orientation, orientation);
    }
}

// Bytes this process has read through system calls so far.
long long bytesRead()
{
    // The file holds "key: value" lines, so "rchar:" with its colon is read as one key. rchar
    // counts the bytes passed through read system calls, cached or not.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    // -1 is returned when the file cannot be read or has no rchar line.
    return -1;
}

// A preview behind megabytes of sensor data costs its own bytes and the
// directories', not the file's.
TEST(ARawPreview, readsThePreviewButNotTheWholeFile)
{
    QTemporaryDir folder;
    RawContent content;
    content.preview = makeCameraJpeg(1600, 1064, 4);
    // A 4096 x 2048 sensor behind the preview (previewLast) makes the file larger than 16 MiB,
    // which the ASSERT below confirms, while the preview is far smaller.
    content.sensorWidth = 4096;
    content.sensorHeight = 2048;
    content.previewLast = true;
    const std::string path = folder.filePath(QStringLiteral("big.cr2")).toStdString();
    writeFile(path, cr2File(content));
    ASSERT_GT(std::filesystem::file_size(path), 16u * 1024 * 1024);

    // The count is measured around the one call only. It must reach the preview's own length and
    // stay under that length plus 64 KiB, which has to cover the directories and any buffering.
    const long long before = bytesRead();
    const RawPreviewResult result = ExtractRawPreview(QString::fromStdString(path), PreviewSize::Largest);
    const long long read = bytesRead() - before;

    ASSERT_TRUE(result.preview) << result.reason.toStdString();
    EXPECT_EQ(bytesOf(result.preview->jpeg), content.preview);
    EXPECT_GE(read, static_cast<long long>(content.preview.size()));
    EXPECT_LT(read, static_cast<long long>(content.preview.size()) + 64 * 1024);
}

}  // namespace

namespace {

// A NEF whose only JPEG preview sits in the PreviewIFD (0x0011) of Nikon's
// maker note, where LibRaw looks but our walk does not; with a thumbnail, the
// RGB strip of IFD0 too.
Bytes previewInTheMakerNote(const Bytes& preview, bool withThumbnail)
{
    // 256 x 128 pixels at 12 bits is 256 * 128 * 12 / 8 = 49152 bytes of 0x40.
    const Bytes sensor(std::size_t{256} * 128 * 12 / 8, 0x40);
    // A full-resolution CFA image in TIFF/EP terms: subfile type 0, photometric 32803, one sample,
    // a single strip of 128 rows, a 2 x 2 repeat pattern and CFA pattern 0, 1, 1, 2.
    const Ifd sensorIfd = ifd({
        longValue(0x00FE, 0),
        longValue(0x0100, 256),
        longValue(0x0101, 128),
        shortValue(0x0102, 12),
        shortValue(0x0103, 1),
        shortValue(0x0106, 32803),
        blob(0x0111, type::Long, 1, sensor),
        shortValue(0x0115, 1),
        longValue(0x0116, 128),
        longValue(0x0117, static_cast<std::uint32_t>(sensor.size())),
        entry(0x828D, type::Short, {2, 2}),
        entry(0x828E, type::Byte, {0, 1, 1, 2}),
    });
    // "Nikon" 0, version 2.10, then a TIFF structure of its own.
    const Bytes makerNote =
        concat({fixture::bytesOf(std::string("Nikon\0\x02\x10\0\0", 10)),
                tiff(ifd({subIfd(0x0011, ifd(thumbnailEntries(preview)))}), {.order = ByteOrder::Motorola})});
    // The optional thumbnail is an 8-8-8 RGB strip (photometric 2, subfile type 1, i.e. reduced
    // resolution) in IFD0 itself.
    const Bytes rgb = nefRgbThumbnail();
    std::vector<Entry> entries;
    if (withThumbnail)
        entries = {longValue(0x00FE, 1),
                   longValue(0x0100, kNefThumbWidth),
                   longValue(0x0101, kNefThumbHeight),
                   entry(0x0102, type::Short, {8, 8, 8}),
                   shortValue(0x0103, 1),
                   shortValue(0x0106, 2)};
    // Make and Model sit between the thumbnail's leading entries and its strip entries, so IFD0
    // stays in ascending tag order as TIFF requires.
    entries.push_back(ascii(0x010F, "NIKON CORPORATION"));
    entries.push_back(ascii(0x0110, "NIKON D3"));
    if (withThumbnail)
        entries.insert(entries.end(), {blob(0x0111, type::Long, 1, rgb), shortValue(0x0115, 3),
                                       longValue(0x0116, kNefThumbHeight),
                                       longValue(0x0117, static_cast<std::uint32_t>(rgb.size()))});
    // The sensor IFD hangs off SubIFDs. The Exif IFD (0x8769) carries the maker note (0x927C),
    // which holds the JPEG in its own big-endian TIFF.
    entries.push_back(subIfds({sensorIfd}));
    entries.push_back(subIfd(0x8769, ifd({undefined(0x927C, makerNote)})));
    return tiff(ifd(entries), {.order = ByteOrder::Motorola});
}

TEST(ARawPreview, takesLibRawsPreviewWhereOurWalkFindsNone)
{
    QTemporaryDir folder;
    const Bytes preview = makeCameraJpeg(1280, 848, 5);
    const QString path = folder.filePath(QStringLiteral("DSC_0001.nef"));
    writeFile(path.toStdString(), previewInTheMakerNote(preview, false));
    // Asserts the precondition: the file has no preview our walk can see, so any preview that
    // comes back must be LibRaw's.
    ASSERT_FALSE(rawpreview::PreviewFromTiffWalk(path, PreviewSize::Largest).found);

    const RawPreviewResult result = ExtractRawPreview(path, PreviewSize::Largest);

    ASSERT_TRUE(result.preview) << result.reason.toStdString();
    EXPECT_EQ(bytesOf(result.preview->jpeg), preview);
    // The size 1280 x 848 is that of the maker-note JPEG.
    EXPECT_EQ(result.preview->size, QSize(1280, 848));
}

TEST(ARawPreview, asksLibRawWhenOurWalkFindsOnlyAThumbnail)
{
    QTemporaryDir folder;
    const Bytes preview = makeCameraJpeg(1280, 848, 6);
    const QString path = folder.filePath(QStringLiteral("DSC_0002.nef"));
    writeFile(path.toStdString(), previewInTheMakerNote(preview, true));

    // Largest must skip the IFD0 strip the walk finds and take LibRaw's maker-note JPEG. Smallest
    // must still be that strip.
    const RawPreviewResult largest = ExtractRawPreview(path, PreviewSize::Largest);
    const RawPreviewResult smallest = ExtractRawPreview(path, PreviewSize::Smallest);

    ASSERT_TRUE(largest.preview && smallest.preview);
    EXPECT_EQ(bytesOf(largest.preview->jpeg), preview);
    EXPECT_EQ(smallest.preview->size, QSize(kNefThumbWidth, kNefThumbHeight));
}

}  // namespace
