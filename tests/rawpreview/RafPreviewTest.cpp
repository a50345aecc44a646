// SPDX-License-Identifier: GPL-3.0-or-later
// A RAF, built as Fujifilm lays it out around a camera-like JPEG that exiftool
// wrote: LibRaw opens it, and its preview is the whole embedded JPEG that
// exiftool extracts too.
#include "BoxedRawLayouts.h"
#include "CameraFiles.h"
#include "Exiftool.h"
#include "RawFixtures.h"
#include "RawPreview.h"
#include "RawPreviewSources.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::fixture;

namespace {

TEST(ARafFile, isOpenedByLibRawWhichGivesItsEmbeddedJpegAsThePreview)
{
    if (!exiftool::find())
        GTEST_SKIP() << "exiftool is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string embedded = folder.filePath("embedded.jpg").toStdString();
    const std::string path = folder.filePath("DSCF0001.RAF").toStdString();
    writeFile(embedded, makeCameraJpeg(640, 424, 1));
    // The camera's EXIF right behind SOI, where LibRaw looks for it.
    exiftool::run({"-q", "-overwrite_original", "-JFIF:all=", "-EXIF:Make=FUJIFILM", "-EXIF:Model=X-T3",
                   "-EXIF:Orientation#=6", embedded});
    const Bytes jpeg = readFile(embedded);
    writeFile(path, rafFile({.jpeg = jpeg, .sensorSize = std::size_t{256} * 128 * 2}));
    ASSERT_EQ(exiftoolImage(path, "PreviewImage"), jpeg);

    ASSERT_TRUE(rawpreview::LibRawOpens(QString::fromStdString(path)));
    const RawPreviewResult result = ExtractRawPreview(QString::fromStdString(path), PreviewSize::Largest);

    ASSERT_TRUE(result.preview) << result.reason.toStdString();
    EXPECT_EQ(Bytes(result.preview->jpeg.begin(), result.preview->jpeg.end()), jpeg);
    EXPECT_EQ(result.preview->size, QSize(640, 424));
    EXPECT_EQ(result.preview->orientation, 6);
}

}  // namespace
