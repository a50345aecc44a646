// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageLoader.h"
#include "ViewerFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <latch>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

class ReadFoto : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(writeJpeg(jpg, quadrantPicture()));
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    QByteArray bytesOf(const QString& path) const
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QString write(const QString& name, const QByteArray& content) const
    {
        QFile f(file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    // Files the decoder cannot make a picture of.
    QStringList brokenFiles() const
    {
        const QByteArray good = bytesOf(jpg);
        return {
            file(QStringLiteral("missing.jpg")),
            write(QStringLiteral("text.jpg"), "not a picture at all"),
            write(QStringLiteral("empty.jpg"), {}),
            // The tables, but the file ends before the picture data starts.
            write(QStringLiteral("headeronly.jpg"), good.left(good.indexOf("\xff\xda"))),
        };
    }

    QTemporaryDir dir;
    QString jpg = file(QStringLiteral("IMG_0001.JPG"));
    TPhotoList list{QStringLiteral("Fileliste")};
};

// Colours survive JPEG only roughly; the quadrants are far apart enough.
bool near(QRgb actual, QRgb expected)
{
    return std::abs(qRed(actual) - qRed(expected)) < 48 && std::abs(qGreen(actual) - qGreen(expected)) < 48 &&
           std::abs(qBlue(actual) - qBlue(expected)) < 48;
}

struct TurnCase {
    int orientation;
    QSize size;
    QRgb topLeft;
    QRgb topRight;
};

TEST_F(ReadFoto, decodesA32BitImageTurnedUprightForItsOrientation)
{
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255),
               white = qRgb(255, 255, 255);
    const TurnCase cases[] = {
        {1, {64, 32}, red, green},   {0, {64, 32}, red, green},  // no orientation in the metadata
        {2, {64, 32}, red, green},                               // mirrored: left as decoded
        {3, {64, 32}, white, blue},                              // 180 degrees
        {6, {32, 64}, blue, red},                                // 90 degrees clockwise
        {8, {32, 64}, green, white},                             // 90 degrees counter-clockwise
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.orientation);
        TPhotoList photos;
        addRecord(photos, jpg, c.orientation);
        ASSERT_TRUE(readFoto(photos, 1));
        const TBildrecord& e = photos[1];
        EXPECT_TRUE(e.ImageLoaded);
        EXPECT_FALSE(e.ImageLocked);
        ASSERT_EQ(e.Image.size(), c.size);
        EXPECT_EQ(e.Image.format(), QImage::Format_RGB32);
        const int w = e.Image.width(), h = e.Image.height();
        EXPECT_TRUE(near(e.Image.pixel(w / 4, h / 4), c.topLeft)) << std::hex << e.Image.pixel(w / 4, h / 4);
        EXPECT_TRUE(near(e.Image.pixel(3 * w / 4, h / 4), c.topRight))
            << std::hex << e.Image.pixel(3 * w / 4, h / 4);
        EXPECT_EQ(qAlpha(e.Image.pixel(w / 4, h / 4)), 255);
    }
}

TEST_F(ReadFoto, leavesRawFilesAndLoadedImagesAlone)
{
    addRecord(list, file(QStringLiteral("IMG_0001.CR2")));
    TBildrecord& loaded = addRecord(list, file(QStringLiteral("gone.jpg")));
    loaded.Image = QImage(4, 4, QImage::Format_RGB32);
    loaded.ImageLoaded = true;

    EXPECT_TRUE(readFoto(list, 1));
    EXPECT_TRUE(list[1].Image.isNull());
    EXPECT_FALSE(list[1].ImageLoaded);
    EXPECT_FALSE(list[1].ImageLocked);

    // Loaded already: the file (which does not even exist) is not read again.
    EXPECT_TRUE(readFoto(list, 2));
    EXPECT_EQ(list[2].Image.size(), QSize(4, 4));
}

TEST_F(ReadFoto, refusesRowsOutsideTheList)
{
    addRecord(list, jpg);
    for (const int row : {-1, 0, 2}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(readFoto(list, row));
    }
    EXPECT_FALSE(list[1].ImageLoaded);
}

// A picture with detail everywhere, so that most of its file is picture data.
QImage texturedPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 noise(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb((x * 4 + static_cast<int>(noise() % 64)) % 256, y * 2 % 256,
                                static_cast<int>(noise() % 256)));
    return image;
}

TEST_F(ReadFoto, showsFilesTheDecoderOnlyWarnsAbout)
{
    const QString intact = file(QStringLiteral("intact.jpg"));
    ASSERT_TRUE(writeJpeg(intact, texturedPicture(128, 128)));
    const QImage expected = decodeJpegFile(intact, 1);
    ASSERT_EQ(expected.size(), QSize(128, 128));
    const QByteArray bytes = bytesOf(intact);
    ASSERT_TRUE(bytes.startsWith("\xff\xd8\xff\xe0\x00\x10JFIF\0\x01")) << "no JFIF header to change";

    QByteArray extraneous = bytes;
    extraneous.insert(extraneous.indexOf("\xff\xda"), "\x12\x34\x56");  // before the scan's marker
    QByteArray jfif201 = bytes;
    jfif201[11] = 2;  // version 2.01 instead of 1.01
    const QString truncated = write(QStringLiteral("truncated.jpg"), bytes.left(bytes.size() / 2));
    const QString variants[] = {write(QStringLiteral("extraneous.jpg"), extraneous),
                                write(QStringLiteral("jfif201.jpg"), jfif201), truncated};

    for (const QString& path : variants) {
        SCOPED_TRACE(path.toStdString());
        TPhotoList photos;
        addRecord(photos, path);
        EXPECT_TRUE(readFoto(photos, 1));
        EXPECT_FALSE(photos[1].ImageFailed);
        if (!photos[1].ImageLoaded) {
            ADD_FAILURE() << "not shown";
            continue;
        }
        const QImage& shown = photos[1].Image;
        ASSERT_EQ(shown.size(), expected.size());
        if (path != truncated) {
            EXPECT_EQ(shown, expected);
            continue;
        }
        // What the first half of the file holds comes out as in the whole
        // file; the rows it lacks are grey.
        for (const int y : {0, 1, 7})
            for (int x = 0; x < shown.width(); ++x)
                ASSERT_EQ(shown.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_EQ(shown.pixel(x, shown.height() - 1), qRgb(128, 128, 128)) << x;
    }
}

TEST_F(ReadFoto, failsOnceOnAFileItCannotDecodeAndThenNeitherWaitsNorTriesAgain)
{
    std::atomic<int> decodes{0};
    const JpegDecoder counting = [&](const QString& path, int orientation) {
        ++decodes;
        return decodeJpegFile(path, orientation);
    };
    for (const QString& path : brokenFiles())
        addRecord(list, path);

    for (int i = 1; i <= list.lastIndex(); ++i) {
        SCOPED_TRACE(list[i].FileName.toStdString());
        EXPECT_FALSE(readFoto(list, i, counting));
        EXPECT_TRUE(list[i].ImageFailed);
        EXPECT_FALSE(list[i].ImageLoaded);
        EXPECT_FALSE(list[i].ImageLocked);  // nobody waits for a claim that is never given up
        EXPECT_TRUE(list[i].Image.isNull());
    }
    // Asked again, by the viewer this time: no second attempt.
    for (int i = 1; i <= list.lastIndex(); ++i)
        EXPECT_FALSE(readFoto(list, i, counting));
    EXPECT_EQ(decodes, list.lastIndex());
}

TEST_F(ReadFoto, decodesARecordOnceWhenTwoLoadersAskAtOnce)
{
    const QString broken = brokenFiles()[1];
    for (const QString& path : {jpg, broken}) {
        SCOPED_TRACE(path.toStdString());
        TPhotoList photos;
        addRecord(photos, path, 6);
        std::atomic<int> decodes{0};
        std::latch decoding(1);
        const JpegDecoder slow = [&](const QString& p, int orientation) {
            ++decodes;
            decoding.count_down();
            QThread::msleep(300);  // long enough for the second loader to arrive
            return decodeJpegFile(p, orientation);
        };

        bool threadResult = false;
        std::thread reader([&] { threadResult = readFoto(photos, 1, slow); });
        decoding.wait();
        const bool viewerResult = readFoto(photos, 1, slow);
        reader.join();

        const bool good = path == jpg;
        EXPECT_EQ(threadResult, good);
        EXPECT_EQ(viewerResult, good);
        EXPECT_EQ(decodes, 1);
        EXPECT_EQ(photos[1].Image.size(), good ? QSize(32, 64) : QSize(0, 0));
        EXPECT_FALSE(photos[1].ImageLocked);
    }
}

TEST_F(ReadFoto, manyLoadersOnTheSameRecordsDecodeEachOnce)
{
    // Every third photo cannot be decoded.
    constexpr int kPhotos = 9;
    const QString broken = brokenFiles()[1];
    for (int i = 0; i < kPhotos; ++i)
        addRecord(list, i % 3 == 2 ? broken : jpg, i % 2 ? 8 : 1);
    const auto good = [](int i) { return i % 3 != 0; };
    std::atomic<int> decodes{0};
    const JpegDecoder counting = [&](const QString& path, int orientation) {
        ++decodes;
        return decodeJpegFile(path, orientation);
    };

    std::latch start(4);
    std::vector<std::thread> loaders;
    for (int t = 0; t < 4; ++t)
        loaders.emplace_back([&] {
            start.arrive_and_wait();
            for (int i = 1; i <= kPhotos; ++i)
                EXPECT_EQ(readFoto(list, i, counting), good(i)) << i;
        });
    for (std::thread& t : loaders)
        t.join();

    EXPECT_EQ(decodes, kPhotos);
    for (int i = 1; i <= kPhotos; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(list[i].ImageLocked);
        EXPECT_EQ(list[i].ImageLoaded, good(i));
        EXPECT_EQ(list[i].ImageFailed, !good(i));
        EXPECT_EQ(list[i].Image.isNull(), !good(i));
    }
}

TEST_F(ReadFoto, turnsWhileDecodingExactlyAsTurningTheDecodedPicture)
{
    // Odd sizes and more rows than one strip of the decoder.
    const QString odd = file(QStringLiteral("odd.jpg"));
    ASSERT_TRUE(writeJpeg(odd, quadrantPicture(45, 70)));
    const QImage upright = decodeJpegFile(odd, 1);
    ASSERT_EQ(upright.size(), QSize(45, 70));
    for (const int orientation : {3, 6, 8}) {
        SCOPED_TRACE(orientation);
        EXPECT_EQ(decodeJpegFile(odd, orientation), RotatePicture(upright, orientation));
    }
}

TEST_F(ReadFoto, decodesAGreyscaleFileIntoColourPixels)
{
    QImage grey(20, 10, QImage::Format_Grayscale8);
    grey.fill(200);
    const QString path = file(QStringLiteral("grey.jpg"));
    ASSERT_TRUE(writeJpeg(path, grey));
    const QImage decoded = decodeJpegFile(path, 6);
    ASSERT_EQ(decoded.size(), QSize(10, 20));
    EXPECT_TRUE(near(decoded.pixel(5, 5), qRgb(200, 200, 200)));
}

TEST(RotatePicture, turnsByRightAnglesWithoutResampling)
{
    const QImage picture = quadrantPicture(6, 4);
    const QImage clockwise = RotatePicture(picture, 6);
    ASSERT_EQ(clockwise.size(), QSize(4, 6));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(clockwise.pixel(3 - y, x), picture.pixel(x, y));
            EXPECT_EQ(RotatePicture(picture, 8).pixel(y, 5 - x), picture.pixel(x, y));
            EXPECT_EQ(RotatePicture(picture, 3).pixel(5 - x, 3 - y), picture.pixel(x, y));
        }
    EXPECT_EQ(RotatePicture(picture, 5), picture);
}

}  // namespace
