// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReorgPreview.h"

#include "Helpers.h"
#include "JpegDecode.h"
#include "RawThumbnail.h"

#include <QFile>
#include <QPainter>

#include <exifvelden.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumora {

namespace {

// A RAW file is shown from the pictures its camera embedded, as a JPG is:
// its thumbnail as stored, else its preview at an eighth, turned like a JPG's.
ReorgPreview withRawPicture(ReorgPreview preview, int readOrientation, const QString& path)
{
    const RawThumbnail raw = DecodeRawThumbnail(path);
    if (raw.fromThumbnail) {
        preview.fromThumbnail = true;
        preview.picture = raw.picture;
        return preview;
    }
    // Without a picture the file counts as a JPG that does not decode.
    preview.orientation = raw.picture.isNull() ? readOrientation : raw.orientation;
    preview.picture = turnedIntoFrame(raw.picture, preview.orientation == 8 ? 90 : 0);
    return preview;
}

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
            decodeJpegBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(reader.Thumbnail.data()),
                                                    static_cast<qsizetype>(reader.Thumbnail.size())));
        return preview;
    }
    if (!isJpg(path))
        return withRawPicture(preview, reader.Orientation, path);
    preview.orientation = reader.Orientation;
    preview.picture = turnedIntoFrame(decodeEighth(path), reader.Orientation == 8 ? 90 : 0);
    return preview;
}

QImage decodeEighth(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodeJpegEighth(file.readAll());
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
