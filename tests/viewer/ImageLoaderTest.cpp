// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageLoader.h"
#include "ViewerFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <latch>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <jpeglib.h>

using namespace lumora;

namespace {

// Each test gets a fresh temporary directory holding IMG_0001.JPG (the quadrant picture written as
// a JPEG) and an empty list named Fileliste for its records.
class ReadFoto : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A failed write ends SetUp with a fatal failure, so gtest skips the test body rather than
        // reading a file that is not there.
        ASSERT_TRUE(writeJpeg(jpg, quadrantPicture()));
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    // Returns the whole file. A file that cannot be opened records a non-fatal failure and yields
    // an empty array, so the caller goes on with no bytes.
    QByteArray bytesOf(const QString& path) const
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Returns the full path of the written file. Empty content still creates the file, which is
    // how empty.jpg is made.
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
        // The order matters: tests below take index 1, the text file, as their undecodable input.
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
    // This initialiser calls file(), which reads dir; dir is declared first, so it is already
    // constructed when this runs.
    QString jpg = file(QStringLiteral("IMG_0001.JPG"));
    // Records added here are numbered from 1, as readFoto(list, 1) and lastIndex show; readFoto
    // refuses row 0.
    TPhotoList list{QStringLiteral("Fileliste")};
};

// Colours survive JPEG only roughly; the quadrants are far apart enough.
bool near(QRgb actual, QRgb expected)
{
    // Each channel may differ by at most 47. For example, a decoded 230,12,20 counts as red
    // 255,0,0. Any two quadrant colours differ by 255 in some channel, so no quadrant passes for
    // another.
    return std::abs(qRed(actual) - qRed(expected)) < 48 && std::abs(qGreen(actual) - qGreen(expected)) < 48 &&
           std::abs(qBlue(actual) - qBlue(expected)) < 48;
}

// One orientation, with the size and the two upper quadrant colours expected after readFoto turns
// the 64 x 32 quadrant picture.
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
    // The picture is red top left, green top right, blue bottom left and white bottom right.
    // Orientations 6 and 8 swap width and height. For example, 6 brings the bottom-left blue to
    // the top left and the top-left red to the top right.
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
        // A quarter of the width and height lands in the middle of a quadrant, away from the edges
        // where JPEG blurs one colour into the next.
        EXPECT_TRUE(near(e.Image.pixel(w / 4, h / 4), c.topLeft)) << std::hex << e.Image.pixel(w / 4, h / 4);
        EXPECT_TRUE(near(e.Image.pixel(3 * w / 4, h / 4), c.topRight))
            << std::hex << e.Image.pixel(3 * w / 4, h / 4);
        // RGB32 stores no alpha, so every pixel must read as fully opaque.
        EXPECT_EQ(qAlpha(e.Image.pixel(w / 4, h / 4)), 255);
    }
}

TEST_F(ReadFoto, decodesARawFileFromItsPreviewTurnedByTheOrientationItGives)
{
    // The record's own orientation (1) is not the preview's: the RAW file's counts.
    const QString raw = file(QStringLiteral("IMG_0002.CR2"));
    ASSERT_TRUE(writeRaw(raw, quadrantPicture(), 6));
    addRecord(list, raw);
    ASSERT_TRUE(readFoto(list, 1));
    const TBildrecord& e = list[1];
    // ImageFullSize is also the turned size, 32 x 64 rather than the stored 64 x 32. The points
    // (8,16) and (24,16) are the centres of the upper quadrants: blue and red after a clockwise
    // turn.
    ASSERT_EQ(e.Image.size(), QSize(32, 64));
    EXPECT_EQ(e.ImageFullSize, QSize(32, 64));
    EXPECT_EQ(e.Image.format(), QImage::Format_RGB32);
    EXPECT_TRUE(near(e.Image.pixel(8, 16), qRgb(0, 0, 255))) << std::hex << e.Image.pixel(8, 16);
    EXPECT_TRUE(near(e.Image.pixel(24, 16), qRgb(255, 0, 0))) << std::hex << e.Image.pixel(24, 16);
}

TEST_F(ReadFoto, namesWhyARawFileWithoutAUsablePreviewCannotBeShown)
{
    // Cut off inside the directories, and cut off inside the preview.
    const QString early = file(QStringLiteral("early.CR2"));
    const QString late = file(QStringLiteral("late.CR2"));
    ASSERT_TRUE(writeRaw(early, quadrantPicture(), 1, 40));
    ASSERT_TRUE(writeRaw(late, quadrantPicture(), 1, 400));
    for (const QString& path : {early, late, file(QStringLiteral("missing.NEF"))}) {
        SCOPED_TRACE(path.toStdString());
        TPhotoList photos;
        addRecord(photos, path);
        EXPECT_FALSE(readFoto(photos, 1));
        EXPECT_TRUE(photos[1].ImageFailed);
        // The reason is asked for apart from readFoto. It is either a text after "Grund: " or a
        // sentence of its own for a missing file; more than 12 characters means more than the bare
        // prefix.
        const QString reason = UnreadablePhotoReason(path);
        EXPECT_TRUE(reason.startsWith(QStringLiteral("Grund: ")) ||
                    reason == QStringLiteral("Die Datei ist nicht mehr vorhanden."))
            << reason.toStdString();
        EXPECT_GT(reason.size(), 12);
    }
}

TEST_F(ReadFoto, leavesLoadedImagesAlone)
{
    // addRecord returns a reference to the new record, so its image and flags can be filled in by
    // hand.
    TBildrecord& loaded = addRecord(list, file(QStringLiteral("gone.jpg")));
    loaded.Image = QImage(4, 4, QImage::Format_RGB32);
    loaded.ImageLoaded = true;

    // Loaded already: the file (which does not even exist) is not read again.
    EXPECT_TRUE(readFoto(list, 1));
    EXPECT_EQ(list[1].Image.size(), QSize(4, 4));
}

TEST_F(ReadFoto, refusesRowsOutsideTheList)
{
    addRecord(list, jpg);
    // With one record only row 1 is valid: -1 and 0 lie below the list and 2 lies past lastIndex.
    for (const int row : {-1, 0, 2}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(readFoto(list, row));
    }
    // Refused calls do not touch row 1 either; it stays unloaded.
    EXPECT_FALSE(list[1].ImageLoaded);
}

// A picture with detail everywhere, so that most of its file is picture data.
QImage texturedPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A fixed seed makes the picture, and so the file and its halfway cut, the same in every run.
    // Under the noise, x * 4 keeps a horizontal gradient and y * 2 a vertical one.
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
    // The intact file decoded upright is the reference each damaged variant is compared with.
    const QImage expected = decodeJpegFile(intact, 1);
    ASSERT_EQ(expected.size(), QSize(128, 128));
    const QByteArray bytes = bytesOf(intact);
    // Index 11 is changed below, so the file must start with exactly this header for that byte to
    // be the one the comment there names.
    ASSERT_TRUE(bytes.startsWith("\xff\xd8\xff\xe0\x00\x10JFIF\0\x01")) << "no JFIF header to change";

    QByteArray extraneous = bytes;
    // Three stray bytes make the decoder complain without failing, and the picture must still come
    // out identical.
    extraneous.insert(extraneous.indexOf("\xff\xda"), "\x12\x34\x56");  // before the scan's marker
    QByteArray jfif201 = bytes;
    jfif201[11] = 2;  // version 2.01 instead of 1.01
    // Half the bytes: the top rows are still in the file and the bottom rows are not.
    const QString truncated = write(QStringLiteral("truncated.jpg"), bytes.left(bytes.size() / 2));
    const QString variants[] = {write(QStringLiteral("extraneous.jpg"), extraneous),
                                write(QStringLiteral("jfif201.jpg"), jfif201), truncated};

    for (const QString& path : variants) {
        SCOPED_TRACE(path.toStdString());
        TPhotoList photos;
        addRecord(photos, path);
        EXPECT_TRUE(readFoto(photos, 1));
        EXPECT_FALSE(photos[1].ImageFailed);
        // A variant that returns true without an image is reported once, and the loop goes on to
        // the remaining variants instead of stopping.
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
        // The bottom row lies in the missing half. Every pixel of it, for example (x, 127) in this
        // 128-high picture, must be the grey 128,128,128.
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_EQ(shown.pixel(x, shown.height() - 1), qRgb(128, 128, 128)) << x;
    }
}

TEST_F(ReadFoto, failsOnceOnAFileItCannotDecodeAndThenNeitherWaitsNorTriesAgain)
{
    std::atomic<int> decodes{0};
    // The counter wraps decodeJpegFile, so the test sees how often readFoto really hands a file to
    // the decoder.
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
    // Four broken files give four decodes, the missing file included, so it too reaches the
    // decoder once. The second round added none because ImageFailed was already set.
    EXPECT_EQ(decodes, list.lastIndex());
}

TEST_F(ReadFoto, decodesARecordOnceWhenTwoLoadersAskAtOnce)
{
    // Index 1 of brokenFiles is the text file, which the decoder cannot read.
    const QString broken = brokenFiles()[1];
    for (const QString& path : {jpg, broken}) {
        SCOPED_TRACE(path.toStdString());
        TPhotoList photos;
        addRecord(photos, path, 6);
        std::atomic<int> decodes{0};
        // The latch opens only once the first decode has begun, so the second readFoto is sure to
        // arrive while the first loader still holds the record.
        std::latch decoding(1);
        const JpegDecoder slow = [&](const QString& p, int orientation) {
            ++decodes;
            decoding.count_down();
            QThread::msleep(300);  // long enough for the second loader to arrive
            return decodeJpegFile(p, orientation);
        };

        bool threadResult = false;
        // The reader thread decodes. The main thread asks for the same record and comes back with
        // the first loader's outcome, true for the good file and false for the broken one, without
        // decoding again.
        std::thread reader([&] { threadResult = readFoto(photos, 1, slow); });
        decoding.wait();
        const bool viewerResult = readFoto(photos, 1, slow);
        reader.join();

        const bool good = path == jpg;
        EXPECT_EQ(threadResult, good);
        EXPECT_EQ(viewerResult, good);
        EXPECT_EQ(decodes, 1);
        // With orientation 6 the good picture is held turned, as 32 x 64. A failed record holds a
        // null image, whose size is 0 x 0.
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

    // All four threads wait here and start together. Each walks rows 1..9 in the same order, so
    // they meet on the same records at the same time.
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

    // Four threads times nine rows gave nine decodes, so each record was decoded once whether it
    // loaded or failed.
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
    // Turning while decoding must equal RotatePicture on the upright picture pixel for pixel. This
    // includes the partial blocks that 45 x 70 leaves at the right and bottom edges.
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
    // A one-channel picture still comes out as colour pixels and turned. Here 20 x 10 with
    // orientation 6 becomes 10 x 20, with each channel near 200.
    const QImage decoded = decodeJpegFile(path, 6);
    ASSERT_EQ(decoded.size(), QSize(10, 20));
    EXPECT_TRUE(near(decoded.pixel(5, 5), qRgb(200, 200, 200)));
}

// A CMYK JPEG of the quadrant picture, written with libjpeg as Photoshop
// writes one (Adobe's marker, the inks inverted) or plainly (no marker, the
// inks as they are); YCCK is Photoshop's other CMYK form.
struct CmykCase {
    const char* name;
    J_COLOR_SPACE stored;
    bool adobe;
};

// Returns false if the file cannot be opened or closing it fails. libjpeg's standard error handler
// ends the process on a fatal error instead of returning here.
bool writeCmykJpeg(const QString& path, const CmykCase& c, int width, int height)
{
    std::FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // jpeg_set_defaults reads in_color_space, so it must follow it. jpeg_set_colorspace then picks
    // CMYK or YCCK storage, and the Adobe flag is set after both so it holds the case's value.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, c.stored);
    info.write_Adobe_marker = c.adobe ? TRUE : FALSE;
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    const QImage rgb = quadrantPicture(width, height);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 4);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = rgb.pixel(x, static_cast<int>(info.next_scanline));
            // The pure colours of the quadrants need no black ink.
            const int ink[4] = {255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p), 0};
            for (int k = 0; k < 4; ++k)
                row[static_cast<std::size_t>(x) * 4 + k] =
                    static_cast<JSAMPLE>(c.adobe ? 255 - ink[k] : ink[k]);
        }
        // One row pointer per call, so next_scanline advances by one each time round the loop.
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Finishing and destroying the compressor before closing the file lets all buffered output
    // reach the file first.
    return std::fclose(out) == 0;
}

TEST_F(ReadFoto, decodesCmykFilesIntoTheirColours)
{
    const CmykCase cases[] = {
        {"adobe-cmyk.jpg", JCS_CMYK, true},
        {"adobe-ycck.jpg", JCS_YCCK, true},
        {"plain-cmyk.jpg", JCS_CMYK, false},
    };
    for (const CmykCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeCmykJpeg(path, c, 64, 32));
        QString error;
        // The error text is there to explain a wrong size. The 64 x 32 picture turned clockwise is
        // 32 x 64, and the four points checked are the quadrant centres.
        const QImage decoded = decodeJpegFile(path, 6, &error);
        ASSERT_EQ(decoded.size(), QSize(32, 64)) << error.toStdString();
        // Turned clockwise: blue top left, red top right, white and green below.
        EXPECT_TRUE(near(decoded.pixel(8, 16), qRgb(0, 0, 255))) << std::hex << decoded.pixel(8, 16);
        EXPECT_TRUE(near(decoded.pixel(24, 16), qRgb(255, 0, 0))) << std::hex << decoded.pixel(24, 16);
        EXPECT_TRUE(near(decoded.pixel(8, 48), qRgb(255, 255, 255))) << std::hex << decoded.pixel(8, 48);
        EXPECT_TRUE(near(decoded.pixel(24, 48), qRgb(0, 255, 0))) << std::hex << decoded.pixel(24, 48);
        EXPECT_EQ(qAlpha(decoded.pixel(8, 16)), 255);
    }
}

TEST_F(ReadFoto, namesWhyAFileCannotBeDecodedInGerman)
{
    const QByteArray good = bytesOf(jpg);
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {write(QStringLiteral("text.jpg"), "gar kein Bild"), QStringLiteral("keine JPEG-Datei")},
        {write(QStringLiteral("markers.jpg"), "\xff\xd8\xff\xd9"),
         QStringLiteral("die Datei enthält kein Bild")},
        {write(QStringLiteral("empty.jpg"), {}), QStringLiteral("die Datei ist leer")},
    };
    // Each reason is decodeJpegFile's error text, and UnreadablePhotoReason gives the same text
    // after "Grund: " for the same file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        EXPECT_TRUE(decodeJpegFile(c.path, 1, &error).isNull());
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(UnreadablePhotoReason(c.path), QStringLiteral("Grund: ") + c.reason);
    }
    // A text of the library we have no words for follows in parentheses.
    QByteArray badTable = good;
    const qsizetype dqt = badTable.indexOf("\xff\xdb");
    // indexOf gives -1 when nothing is found, so this stops the test before dqt + 4 is written to.
    ASSERT_GT(dqt, 0);
    badTable[dqt + 4] = 0x7f;  // a quantisation table of a precision that does not exist
    QString error;
    EXPECT_TRUE(decodeJpegFile(write(QStringLiteral("table.jpg"), badTable), 1, &error).isNull());
    EXPECT_TRUE(error.startsWith(QStringLiteral("die Datei ist beschädigt ("))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(u')'));
    // The same error string is reused. A missing file gets a German sentence followed by further
    // text in parentheses.
    EXPECT_TRUE(decodeJpegFile(file(QStringLiteral("missing.jpg")), 1, &error).isNull());
    EXPECT_TRUE(error.startsWith(QStringLiteral("die Datei kann nicht geöffnet werden (")))
        << error.toStdString();
}

TEST_F(ReadFoto, refusesAHeaderThatClaimsMorePixelsThanTheFileCanHold)
{
    // 64 x 32 pixels in a file of a few hundred bytes; the header is made to
    // claim 4000 x 4000 (16 million pixels), which would need at least 31 KB.
    QByteArray bytes = bytesOf(jpg);
    const qsizetype sof = bytes.indexOf("\xff\xc0");
    ASSERT_GT(sof, 0);
    // Offsets 5 and 7 hold the height and the width, each in two bytes, high byte first: 4000 is
    // written as 15 and 160.
    for (const int at : {5, 7}) {
        bytes[sof + at] = static_cast<char>(4000 >> 8);
        bytes[sof + at + 1] = static_cast<char>(4000 & 0xff);
    }
    // 4000 * 4000 / 512 is 31250 bytes. The changed file is far smaller than that, so its header
    // must be refused.
    ASSERT_LT(bytes.size(), 4000 * 4000 / 512);
    QString error;
    EXPECT_TRUE(decodeJpegFile(write(QStringLiteral("lies.jpg"), bytes), 1, &error).isNull());
    EXPECT_EQ(error, QStringLiteral("die Bildgrösse im Dateikopf ist ungültig"));
}

TEST_F(ReadFoto, holdsAPhotoMuchBiggerThanTheScreenAtAReducedScale)
{
    const QString big = file(QStringLiteral("big.jpg"));
    ASSERT_TRUE(writeJpeg(big, quadrantPicture(1600, 800)));
    const struct {
        int orientation;
        QSize screen;
        QSize held;
        QSize whole;
    } cases[] = {
        {1, {200, 200}, {200, 100}, {1600, 800}},    // an eighth covers 200 x 100
        {1, {480, 200}, {400, 200}, {1600, 800}},    // fitted 400 x 200: two eighths
        {6, {300, 300}, {200, 400}, {800, 1600}},    // upright 800 x 1600, fitted 150 x 300: two eighths
        {1, {1500, 800}, {1600, 800}, {1600, 800}},  // needs nearly all: whole
        {1, {}, {1600, 800}, {1600, 800}},           // no screen: whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.orientation << " " << c.screen.width() << "x" << c.screen.height());
        TPhotoList photos;
        addRecord(photos, big, c.orientation);
        // The held image is the fewest eighths of the whole that cover the screen-fitted size. For
        // example, 1600 x 800 fitted into 1500 x 800 is 1500 x 750, which needs 7.5 eighths, so
        // all eight are kept.
        ASSERT_TRUE(readFoto(photos, 1, {}, c.screen));
        EXPECT_EQ(photos[1].Image.size(), c.held);
        EXPECT_EQ(photos[1].ImageFullSize, c.whole);
        const QImage& held = photos[1].Image;
        // Still the picture, turned upright.
        const QRgb topLeft = c.orientation == 6 ? qRgb(0, 0, 255) : qRgb(255, 0, 0);
        EXPECT_TRUE(near(held.pixel(held.width() / 4, held.height() / 4), topLeft));
    }
}

TEST(RotatePicture, turnsByRightAnglesWithoutResampling)
{
    const QImage picture = quadrantPicture(6, 4);
    const QImage clockwise = RotatePicture(picture, 6);
    ASSERT_EQ(clockwise.size(), QSize(4, 6));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // For a 6 x 4 picture, clockwise (6) moves (x, y) to (3 - y, x), counter-clockwise (8)
            // moves it to (y, 5 - x), and 180 degrees (3) moves it to (5 - x, 3 - y). Exact
            // equality allows no resampling.
            EXPECT_EQ(clockwise.pixel(3 - y, x), picture.pixel(x, y));
            EXPECT_EQ(RotatePicture(picture, 8).pixel(y, 5 - x), picture.pixel(x, y));
            EXPECT_EQ(RotatePicture(picture, 3).pixel(5 - x, 3 - y), picture.pixel(x, y));
        }
    // Orientation 5 gives back the picture unchanged.
    EXPECT_EQ(RotatePicture(picture, 5), picture);
}

}  // namespace
