// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReorgPreview.h"

#include "DemoCard.h"
#include "FixtureBuilder.h"
#include "RawLayouts.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <exifvelden.h>

#include <memory>

#include <gtest/gtest.h>
#include <turbojpeg.h>

using namespace lumora;

namespace {

using fixture::Bytes;

// A picture whose left half is red and right half blue.
QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // Red gets the first width / 2 columns and blue the rest, so an odd width gives blue the extra
    // column: a width of 203 yields 101 red and 102 blue columns.
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

// A JPEG with an EXIF block that has an orientation but no thumbnail.
Bytes withoutThumbnail(const Bytes& jpeg, std::uint16_t orientation)
{
    using namespace fixture;
    // The SOI marker comes first, then an APP1 segment whose TIFF holds a single IFD entry, the
    // EXIF orientation tag 0x0112. The source JPEG follows without its own first two bytes, its
    // SOI, so the file has one start marker with the EXIF block right behind it.
    return concat({{0xFF, 0xD8},
                   app1Exif(tiff(ifd({shortValue(0x0112, orientation)}))),
                   Bytes(jpeg.begin() + 2, jpeg.end())});
}

Bytes jpegWithoutThumbnail(const QImage& picture, std::uint16_t orientation)
{
    // savedJpeg encodes the picture, and the EXIF block is spliced in afterwards, so the file
    // carries an orientation but no thumbnail to fall back on.
    return withoutThumbnail(camera::savedJpeg(picture), orientation);
}

// Deleter for TurboJPEG handles, so unique_ptr releases them on every return, including the early
// one when compression fails.
struct TjDestroy {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// The picture in CMYK as Photoshop stores it: YCCK behind Adobe's marker,
// the inks inverted (255 is none), which TurboJPEG writes from CMYK pixels.
Bytes ycckJpeg(const QImage& picture)
{
    const int width = picture.width();
    const int height = picture.height();
    std::vector<unsigned char> inks;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pure colours need no black: cyan, magenta and yellow inverted
            // are red, green and blue.
            const QRgb p = picture.pixel(x, y);
            // Each pixel becomes four bytes in C, M, Y, K order. Red (255, 0, 0) becomes C 255, M
            // 0, Y 0, K 255: no cyan, full magenta and yellow, and no black.
            inks.insert(inks.end(),
                        {static_cast<unsigned char>(qRed(p)), static_cast<unsigned char>(qGreen(p)),
                         static_cast<unsigned char>(qBlue(p)), 255});
        }
    const std::unique_ptr<void, TjDestroy> tj(tjInitCompress());
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Pitch 0 lets TurboJPEG take width times four bytes per row, and 4:4:4 at quality 95 keeps
    // chroma at full resolution. A failure returns an empty Bytes, which the CMYK test asserts
    // against.
    if (tjCompress2(tj.get(), inks.data(), width, 0, height, TJPF_CMYK, &out, &size, TJSAMP_444, 95, 0) != 0)
        return {};
    // The output buffer was allocated by TurboJPEG, so it is copied and then released with tjFree.
    Bytes jpeg(out, out + size);
    tjFree(out);
    return jpeg;
}

bool near(QRgb a, QColor b)
{
    // Each channel must lie within 39 of the expected one, which absorbs JPEG and scaling loss.
    // Red decoded as (230, 20, 10) passes; (200, 0, 0) does not.
    return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40 &&
           std::abs(qBlue(a) - b.blue()) < 40;
}

class APreview : public ::testing::Test {
protected:
    // Writes the bytes under the test's temporary folder and returns the file's path, which is
    // what decodeEighth and reorgPreview take.
    QString put(const QString& name, const Bytes& bytes)
    {
        return camera::put(QDir(dir.path()), name, bytes);
    }

    QTemporaryDir dir;
    // One EXIF reader, kept by the fixture and handed to each reorgPreview call.
    TExif reader;
};

TEST_F(APreview, decodesAnEighthExactlyAsTurboJpegDoesWithTheFastMethod)
{
    const Bytes bytes = camera::savedJpeg(halves(203, 98));
    const QImage image = decodeEighth(put("a.jpg", bytes));
    // 203 / 8 is 25.375 and 98 / 8 is 12.25, so the eighth is 26 by 13 pixels.
    ASSERT_EQ(image.size(), QSize(26, 13));  // rounded up

    const std::unique_ptr<void, TjDestroy> tj(tjInitDecompress());
    std::vector<unsigned char> reference(26 * 13 * 4);
    // Asking TurboJPEG for 26 by 13 makes it scale by one eighth. With TJFLAG_FASTDCT the
    // reference uses the fast DCT, so a byte-for-byte match shows decodeEighth decodes the same
    // way.
    ASSERT_EQ(tjDecompress2(tj.get(), bytes.data(), bytes.size(), reference.data(), 26, 26 * 4, 13, TJPF_BGRA,
                            TJFLAG_FASTDCT),
              0);
    // Rows are compared one at a time through constScanLine, since the BGRA reference is packed at
    // 104 bytes per row and each QImage row is reached through its own pointer.
    for (int y = 0; y < 13; ++y)
        ASSERT_EQ(std::memcmp(image.constScanLine(y), reference.data() + y * 26 * 4, 26 * 4), 0)
            << "row " << y;
}

TEST_F(APreview, showsWhatItCanOfDamagedFilesAndNothingOfOthers)
{
    const Bytes whole = camera::noiseJpeg(160, 160);
    // Half of a 160 by 160 file still decodes to the full 20 by 20 eighth. Bytes that are not a
    // JPEG, an empty file and a missing path all give a null image.
    EXPECT_EQ(decodeEighth(put("half.jpg", fixture::firstHalf(whole))).size(), QSize(20, 20));
    EXPECT_TRUE(decodeEighth(put("text.jpg", fixture::bytesOf("no picture"))).isNull());
    EXPECT_TRUE(decodeEighth(put("empty.jpg", {})).isNull());
    EXPECT_TRUE(decodeEighth(dir.filePath("missing.jpg")).isNull());
}

// The viewer shows a CMYK photo in its colours; so does its preview.
TEST_F(APreview, showsACmykJpegInItsColours)
{
    // 160 by 80 has a 20 by 10 eighth. Column 2 lies in the red half (columns 0 to 9) and column
    // 17 in the blue half, and orientation 1 leaves the picture unturned.
    const Bytes ycck = ycckJpeg(halves(160, 80));
    ASSERT_FALSE(ycck.empty());
    const ReorgPreview preview = reorgPreview(reader, put("cmyk.jpg", withoutThumbnail(ycck, 1)));
    ASSERT_EQ(preview.picture.size(), QSize(20, 10));
    EXPECT_TRUE(near(preview.picture.pixel(2, 5), Qt::red)) << std::hex << preview.picture.pixel(2, 5);
    EXPECT_TRUE(near(preview.picture.pixel(17, 5), Qt::blue)) << std::hex << preview.picture.pixel(17, 5);
}

TEST_F(APreview, turnsAQuarterCounterClockwiseIntoTheSameFrameOverFaintBlack)
{
    const QImage turned = turnedIntoFrame(halves(80, 40), 90);
    ASSERT_EQ(turned.size(), QSize(80, 40));
    // Beside the turned picture: black at alpha 32, colour bytes 0.
    EXPECT_EQ(turned.pixel(2, 20), 0x20000000u);
    EXPECT_EQ(turned.pixel(77, 20), 0x20000000u);
    // Turned counter-clockwise the right (blue) half is on top, the left
    // (red) half below; scaled to the frame's height, 20 pixels wide.
    EXPECT_TRUE(near(turned.pixel(40, 5), Qt::blue));
    EXPECT_TRUE(near(turned.pixel(40, 34), Qt::red));
    // Centred in 80 columns, the 20-wide picture covers columns 30 to 49, so column 28 is frame
    // and column 32 is picture. Row 20 is where its blue and red halves meet, so either colour is
    // accepted there.
    EXPECT_EQ(turned.pixel(28, 20), 0x20000000u);
    EXPECT_TRUE(near(turned.pixel(32, 20), Qt::blue) || near(turned.pixel(32, 20), Qt::red));

    // Angle 0 returns the picture unchanged, pixel for pixel. A 1 by 1 picture turned by 90 still
    // gets a 1 by 1 frame.
    EXPECT_EQ(turnedIntoFrame(halves(8, 8), 0), halves(8, 8));
    EXPECT_EQ(turnedIntoFrame(halves(1, 1), 90).size(), QSize(1, 1));
}

TEST_F(APreview, takesTheThumbnailAsStoredElseAQuickDecodeTurnedForOrientation8)
{
    const Bytes thumbnail = camera::savedJpeg(halves(40, 30));
    const ReorgPreview withThumbnail = reorgPreview(
        reader, put("thumb.jpg", camera::cameraJpg({"2024:06:01 10:00:00", "Canon", 8}, thumbnail)));
    // A thumbnail in the EXIF block is taken as it is: fromThumbnail is set, and its 40 by 30 size
    // and left-hand red survive.
    EXPECT_TRUE(withThumbnail.fromThumbnail);
    EXPECT_EQ(withThumbnail.picture.size(), QSize(40, 30));
    EXPECT_TRUE(near(withThumbnail.picture.pixel(2, 15), Qt::red));  // not turned

    // Without a thumbnail the file is decoded at an eighth, 20 by 10. Orientation 6 is reported
    // but leaves the picture upright, with red still at column 2.
    const ReorgPreview upright =
        reorgPreview(reader, put("six.jpg", jpegWithoutThumbnail(halves(160, 80), 6)));
    EXPECT_FALSE(upright.fromThumbnail);
    EXPECT_EQ(upright.orientation, 6);
    EXPECT_TRUE(near(upright.picture.pixel(2, 5), Qt::red));  // only 8 is turned

    const ReorgPreview turned =
        reorgPreview(reader, put("eight.jpg", jpegWithoutThumbnail(halves(160, 80), 8)));
    EXPECT_EQ(turned.orientation, 8);
    // Orientation 8 turns the 20 by 10 eighth within the same frame. Scaled to height 10, the
    // turned picture is 5 wide, so column 0 shows the faint black beside it.
    EXPECT_EQ(turned.picture.size(), QSize(20, 10));
    EXPECT_EQ(turned.picture.pixel(0, 5), 0x20000000u);

    // A missing file is reported through read being false.
    EXPECT_FALSE(reorgPreview(reader, dir.filePath("missing.jpg")).read);
}

// A RAW file shows the pictures its camera embedded as a JPG shows its own:
// the thumbnail as stored, else the preview at an eighth, turned for 8 only.
TEST_F(APreview, ofARawFileWithoutExifThumbnailComesFromItsEmbeddedPictures)
{
    fixture::RawContent nef;
    nef.preview = camera::savedJpeg(halves(320, 160));
    nef.orientation = 6;
    const ReorgPreview rgb = reorgPreview(reader, put("DSC_0001.NEF", fixture::nefFile(nef)));
    EXPECT_TRUE(rgb.read);
    EXPECT_TRUE(rgb.fromThumbnail);
    // 160 by 120 matches neither the 320 by 160 preview nor its 40 by 20 eighth, so the NEF's
    // embedded thumbnail was taken, and at orientation 6 it is not turned.
    ASSERT_EQ(rgb.picture.size(), QSize(160, 120));  // as stored
    EXPECT_EQ(rgb.picture.pixel(5, 7), qRgb(5, 128, 40));

    fixture::RawContent cr2;  // no thumbnail, a preview too large for one
    // 2048 by 1024 has a 256 by 128 eighth. The file name carries the orientation, so each pass
    // writes its own file.
    cr2.preview = camera::savedJpeg(halves(2048, 1024));
    for (const std::uint16_t orientation : {6, 8}) {
        cr2.orientation = orientation;
        const ReorgPreview eighth =
            reorgPreview(reader, put(QString("IMG_%1.CR2").arg(orientation), fixture::cr2File(cr2)));
        SCOPED_TRACE(orientation);
        EXPECT_FALSE(eighth.fromThumbnail);
        EXPECT_EQ(eighth.orientation, orientation);
        ASSERT_EQ(eighth.picture.size(), QSize(256, 128));
        if (orientation == 8) {
            // Turned for 8, the 1024 by 2048 picture scaled to height 128 is 64 wide, about
            // columns 96 to 159. Column 5 is therefore frame, and the blue right half now lies on
            // top at row 10.
            EXPECT_EQ(eighth.picture.pixel(5, 64), 0x20000000u);
            EXPECT_TRUE(near(eighth.picture.pixel(128, 10), Qt::blue));
        } else {
            EXPECT_TRUE(near(eighth.picture.pixel(5, 64), Qt::red));
        }
    }
}

TEST_F(APreview, ofADamagedRawFileIsEmptyAsOfAnUndecodableJpg)
{
    fixture::RawContent content;
    content.preview = camera::savedJpeg(halves(2048, 1024));
    content.orientation = 8;
    content.previewLast = true;
    const Bytes whole = fixture::cr2File(content);
    Bytes garbled = whole;
    // With the preview written last, filling from its third byte to the file's end ruins all of it
    // except the leading SOI marker, so the file still appears to hold a JPEG.
    std::fill(garbled.end() - static_cast<std::ptrdiff_t>(content.preview.size()) + 2, garbled.end(), 0x5A);
    // A truncated CR2, one whose preview is garbled and an empty NEF must each give a null
    // picture. This differs from the truncated JPG above, which still decoded to a full-size
    // eighth.
    for (const auto& [name, bytes] : {std::pair{"cut.cr2", fixture::firstHalf(whole)},
                                      {"garbled.cr2", garbled},
                                      {"empty.nef", Bytes{}}}) {
        SCOPED_TRACE(name);
        const ReorgPreview preview = reorgPreview(reader, put(name, bytes));
        EXPECT_TRUE(preview.picture.isNull());
        EXPECT_FALSE(preview.fromThumbnail);
    }
}

}  // namespace
