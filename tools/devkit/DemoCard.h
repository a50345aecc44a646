// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FixtureBuilder.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

#include <string>

namespace lumora {

// Camera files for the tests and the screenshots' demo card: real JPEG
// pictures with an EXIF block in front of them, and CR2-like RAW files,
// written byte by byte.
namespace camera {

using fixture::Bytes;

struct Shot {
    std::string date;  // "yyyy:mm:dd hh:nn:ss"
    std::string make = "Canon";
    std::uint16_t orientation = 1;
};

inline Bytes savedJpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return Bytes(bytes.begin(), bytes.end());
}

// A picture of noise, so that it does not compress to almost nothing.
inline Bytes noiseJpeg(int width, int height, quint32 seed = 7)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return savedJpeg(image);
}

inline Bytes exifOf(const Shot& shot, const Bytes& thumbnail)
{
    using namespace fixture;
    return tiff(ifd({ascii(0x010F, shot.make), shortValue(0x0112, shot.orientation),
                     subIfd(0x8769, ifd({ascii(0x9003, shot.date)}))})
                    .then(ifd(thumbnailEntries(thumbnail))));
}

// A camera JPG: a real picture with an EXIF block in front of it.
inline Bytes cameraJpg(const Shot& shot, const Bytes& thumbnail = fixture::smallJpeg(),
                       QColor colour = Qt::darkCyan)
{
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(colour);
    const Bytes body = savedJpeg(picture);
    return fixture::concat(
        {{0xFF, 0xD8}, fixture::app1Exif(exifOf(shot, thumbnail)), Bytes(body.begin() + 2, body.end())});
}

// A CR2-like RAW file: the TIFF structure alone.
inline Bytes cameraRaw(const Shot& shot)
{
    using namespace fixture;
    return tiff(ifd({ascii(0x010F, shot.make), shortValue(0x0112, shot.orientation),
                     subIfd(0x8769, ifd({ascii(0x9003, shot.date)}))})
                    .then(ifd(thumbnailEntries(smallJpeg()))),
                {.ifd0Offset = 16, .cr2Header = true});
}

// Writes a file below folder, making the folders on the way.
inline QString put(const QDir& folder, const QString& relative, const Bytes& bytes)
{
    const QString path = folder.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    fixture::writeFile(QFile::encodeName(path).toStdString(), bytes);
    return path;
}

}  // namespace camera

}  // namespace lumora
