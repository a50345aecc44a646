// SPDX-License-Identifier: GPL-3.0-or-later
// The small picture of a RAW file that lists and preview boxes show.
#include "CameraFiles.h"
#include "JpegDecode.h"
#include "RawFixtures.h"
#include "RawLayouts.h"
#include "RawThumbnail.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::fixture;

namespace {

// Each test writes one "shot" file with the kind's extension into its own temporary folder.
class ARawThumbnail : public ::testing::TestWithParam<RawKind> {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString write(const Bytes& preview, const Bytes& thumbnail, int orientation)
    {
        const std::string path =
            folder_.filePath(QStringLiteral("shot")).toStdString() + GetParam().extension;
        GetParam().write(path, preview, thumbnail, orientation);
        return QString::fromStdString(path);
    }
    QTemporaryDir folder_;
};

TEST_P(ARawThumbnail, isTheEmbeddedThumbnailDecodedWholeWithTheFilesOrientation)
{
    // The preview is 1100 x 732 and the thumbnail 160 x 120, with orientation 6.
    const QString path = write(makeCameraJpeg(1100, 732, 1), makeCameraJpeg(160, 120, 2), 6);

    const RawThumbnail thumbnail = DecodeRawThumbnail(path);

    EXPECT_TRUE(thumbnail.fromThumbnail);
    // A default QSize is invalid, so Cr2 and Arw expect the 160 x 120 JPEG thumbnail. Nef and Dng
    // expect their RGB strip's size, which is also taken as a thumbnail.
    const QSize expected = GetParam().bitmapSize.isValid() ? GetParam().bitmapSize : QSize(160, 120);
    EXPECT_EQ(thumbnail.picture.size(), expected);
    EXPECT_EQ(thumbnail.picture.format(), QImage::Format_RGB32);
    EXPECT_EQ(thumbnail.orientation, 6);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ARawThumbnail, ::testing::ValuesIn(rawKinds()),
                         [](const auto& test) { return test.param.name; });

// Without a thumbnail, a preview too large for one is decoded at an eighth,
// as a JPG without thumbnail is in the reorganisation.
TEST(ARawWithoutThumbnail, givesItsPreviewAtAnEighth)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("big.cr2")).toStdString();
    RawContent content;
    // There is no thumbnail, and 2000 x 1332 is too large, so the decode is done at one eighth:
    // 2000 / 8 = 250 and 1332 / 8 = 166.5, which becomes 167.
    content.preview = makeCameraJpeg(2000, 1332, 3);
    content.orientation = 8;
    writeFile(path, cr2File(content));

    const RawThumbnail thumbnail = DecodeRawThumbnail(QString::fromStdString(path));

    EXPECT_FALSE(thumbnail.fromThumbnail);
    EXPECT_EQ(thumbnail.picture.size(), QSize(250, 167));  // rounded up
    EXPECT_EQ(thumbnail.orientation, 8);
}

TEST(ARawWithoutUsablePicture, givesNothing)
{
    QTemporaryDir folder;
    RawContent content;
    content.preview = makeCameraJpeg(320, 212, 4);
    content.previewLast = true;
    const auto put = [&](const char* name, const Bytes& bytes) {
        const std::string path = folder.filePath(QString::fromLatin1(name)).toStdString();
        writeFile(path, bytes);
        return QString::fromStdString(path);
    };
    // Cut off inside its preview; a preview whose bytes are no picture; no RAW file.
    Bytes garbled = cr2File(content);
    // Overwrites the file's last preview.size() - 2 bytes with 0x5A, leaving the two bytes before
    // them intact.
    std::fill(garbled.end() - static_cast<std::ptrdiff_t>(content.preview.size()) + 2, garbled.end(), 0x5A);
    // Four inputs: the first half of a valid CR2, the spoiled one, a text file named .nef, and a
    // path that was never written. Each must give a null picture.
    for (const QString& path : {put("cut.cr2", firstHalf(cr2File(content))), put("garbled.cr2", garbled),
                                put("text.nef", bytesOf("no picture")), folder.filePath("missing.nef")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(DecodeRawThumbnail(path).picture.isNull());
    }
}

// A damaged frame header may claim 65535 x 65535 pixels: refused before
// gigabytes are asked for.
TEST(AScaledJpegDecode, refusesAPictureNoPreviewIsAsLargeAs)
{
    // Starting at 2 skips SOI, and at + 9 <= size keeps the nine bytes of an SOF0 header in range.
    // Its bytes at+5..at+6 are the height and at+7..at+8 the width, so filling all four with 0xFF
    // claims 65535 x 65535.
    Bytes jpeg = smallJpeg();
    const PixelSize size = jpegFrameSize(jpeg);
    ASSERT_EQ(size.width, 8);
    for (std::size_t at = 2; at + 9 <= jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {
            std::fill(jpeg.begin() + static_cast<std::ptrdiff_t>(at) + 5,
                      jpeg.begin() + static_cast<std::ptrdiff_t>(at) + 9, 0xFF);
            break;
        }
    ASSERT_EQ(jpegFrameSize(jpeg).width, 65535);
    const QByteArray bytes(reinterpret_cast<const char*>(jpeg.data()), static_cast<qsizetype>(jpeg.size()));
    // Both the full decode and the eighth decode must refuse the header and return a null image.
    EXPECT_TRUE(decodeJpegBytes(bytes).isNull());
    EXPECT_TRUE(decodeJpegEighth(bytes).isNull());
}

}  // namespace
