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

Bytes bytesOf(const QByteArray& bytes)
{
    return {bytes.begin(), bytes.end()};
}

class ARawFile : public ::testing::TestWithParam<RawKind> {
protected:
    void SetUp() override
    {
        if (!exiftool::find())
            GTEST_SKIP() << "exiftool is not installed";
        ASSERT_TRUE(folder_.isValid());
        preview_ = makeCameraJpeg(640, 424, 1);
        thumbnail_ = makeCameraJpeg(160, 120, 2);
    }

    // The kind's file with the test's pictures and the given orientation.
    QString write(int orientation)
    {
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
    const QString path = write(8);
    ASSERT_EQ(exiftoolImage(path.toStdString(), GetParam().exiftoolPreviewTag), preview_);

    const RawPreviewResult result = ExtractRawPreview(path, PreviewSize::Largest);

    ASSERT_TRUE(result.preview) << result.reason.toStdString();
    EXPECT_EQ(bytesOf(result.preview->jpeg), preview_);
    EXPECT_TRUE(result.preview->bitmap.isNull());
    // Our own walk found it, not LibRaw behind it.
    EXPECT_TRUE(rawpreview::PreviewFromTiffWalk(path, PreviewSize::Largest).found);
    EXPECT_EQ(result.preview->size, QSize(640, 424));
    EXPECT_EQ(result.preview->orientation, 8);
}

TEST_P(ARawFile, isOpenedByLibRawWhichFindsTheSamePreview)
{
    const QString path = write(6);
    ASSERT_TRUE(rawpreview::LibRawOpens(path));

    const RawPreviewResult result = rawpreview::PreviewFromLibRaw(path);

    ASSERT_TRUE(result.preview) << result.reason.toStdString();
    EXPECT_EQ(bytesOf(result.preview->jpeg), preview_);
    EXPECT_EQ(result.preview->orientation, 6);
}

TEST_P(ARawFile, givesItsSmallestPictureForThumbnails)
{
    const QString path = write(1);

    const RawPreviewResult result = ExtractRawPreview(path, PreviewSize::Smallest);

    ASSERT_TRUE(result.preview) << result.reason.toStdString();
    const RawKind& kind = GetParam();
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
    EXPECT_EQ(bitmap.pixel(5, 7), qRgb(5, kind.bitmapGreen, kind.bitmapBlue));
    EXPECT_EQ(bitmap.pixel(kind.bitmapSize.width() - 1, 0),
              qRgb(kind.bitmapSize.width() - 1, kind.bitmapGreen, kind.bitmapBlue));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ARawFile, ::testing::ValuesIn(rawKinds()),
                         [](const auto& test) { return test.param.name; });

// Every EXIF orientation, mirrored ones included, comes out of both readers
// as the file states it.
TEST(ARawPreview, keepsEveryOrientationTheFileStates)
{
    QTemporaryDir folder;
    const RawKind cr2 = rawKinds().front();
    const Bytes preview = makeCameraJpeg(64, 48, 3);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string path = folder.filePath(QString::number(orientation)).toStdString() + cr2.extension;
        cr2.write(path, preview, {}, orientation);
        const auto walked = ExtractRawPreview(QString::fromStdString(path), PreviewSize::Largest);
        const auto libRaw = rawpreview::PreviewFromLibRaw(QString::fromStdString(path));
        ASSERT_TRUE(walked.preview && libRaw.preview) << orientation;
        EXPECT_EQ(walked.preview->orientation, orientation);
        EXPECT_EQ(libRaw.preview->orientation, orientation);
    }
}

// Bytes this process has read through system calls so far.
long long bytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

// A preview behind megabytes of sensor data costs its own bytes and the
// directories', not the file's.
TEST(ARawPreview, readsThePreviewButNotTheWholeFile)
{
    QTemporaryDir folder;
    RawContent content;
    content.preview = makeCameraJpeg(640, 424, 4);
    content.sensorWidth = 4096;
    content.sensorHeight = 2048;
    content.previewLast = true;
    const std::string path = folder.filePath(QStringLiteral("big.cr2")).toStdString();
    writeFile(path, cr2File(content));
    ASSERT_GT(std::filesystem::file_size(path), 16u * 1024 * 1024);

    const long long before = bytesRead();
    const RawPreviewResult result = ExtractRawPreview(QString::fromStdString(path), PreviewSize::Largest);
    const long long read = bytesRead() - before;

    ASSERT_TRUE(result.preview) << result.reason.toStdString();
    EXPECT_EQ(bytesOf(result.preview->jpeg), content.preview);
    EXPECT_GE(read, static_cast<long long>(content.preview.size()));
    EXPECT_LT(read, static_cast<long long>(content.preview.size()) + 64 * 1024);
}

}  // namespace
