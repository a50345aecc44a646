// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReorgPreview.h"

#include <QFile>
#include <QPainter>
#include <QSysInfo>

#include <exifvelden.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include <turbojpeg.h>

namespace lumora {

namespace {

struct TjDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// QImage::Format_RGB32 is 0xffRRGGBB in native byte order.
constexpr int kRgb32Format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRA : TJPF_ARGB;

}  // namespace

ReorgPreview reorgPreview(TExif& reader, const QString& path)
{
    ReorgPreview preview;
    try {
        if (!ReadExifFile(reader, QFile::encodeName(path).toStdString(), ExifMode::ReadMin))
            return preview;
    } catch (const ExifError&) {
        return preview;
    }
    preview.read = true;
    if (reader.ThumbValid) {
        preview.fromThumbnail = true;
        preview.picture =
            QImage::fromData(reader.Thumbnail.data(), static_cast<int>(reader.Thumbnail.size()));
        return preview;
    }
    preview.orientation = reader.Orientation;
    preview.picture = turnedIntoFrame(decodeEighth(path), reader.Orientation == 8 ? 90 : 0);
    return preview;
}

QImage decodeEighth(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return {};
    const std::unique_ptr<void, TjDeleter> tj(tjInitDecompress());
    if (!tj)
        return {};
    auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(tj.get(), data, size, &width, &height, &subsampling, &colourspace) != 0)
        return {};
    const tjscalingfactor eighth{1, 8};
    QImage image(TJSCALED(width, eighth), TJSCALED(height, eighth), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // Progressive files with absurdly many scans are refused (LIMITSCANS);
    // a warning still leaves a picture worth showing.
    if (tjDecompress2(tj.get(), data, size, image.bits(), image.width(),
                      static_cast<int>(image.bytesPerLine()), image.height(), kRgb32Format,
                      TJFLAG_FASTDCT | TJFLAG_LIMITSCANS) != 0 &&
        tjGetErrorCode(tj.get()) != TJERR_WARNING)
        return {};
    return image;
}

QImage turnedIntoFrame(const QImage& picture, int angle)
{
    if (angle == 0 || picture.isNull())
        return picture;
    const double w = picture.width();
    const double h = picture.height();
    const double radians = angle * std::numbers::pi / 180.0;
    const double sine = std::abs(std::sin(radians));
    const double cosine = std::abs(std::cos(radians));
    // The turned picture's extent; a picture one pixel wide has none.
    const double turnedWidth = std::max(1.0, (h - 1) * sine + (w - 1) * cosine);
    const double turnedHeight = std::max(1.0, (h - 1) * cosine + (w - 1) * sine);
    const double scale = std::min(w / turnedWidth, h / turnedHeight);

    QImage frame(picture.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(0, 0, 0, 32));
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(w / 2, h / 2);
    painter.rotate(-angle);  // Qt turns clockwise on the screen
    painter.scale(scale, scale);
    painter.translate(-w / 2, -h / 2);
    painter.drawImage(0, 0, picture);
    painter.end();
    return frame;
}

}  // namespace lumora
