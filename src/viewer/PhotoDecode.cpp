// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoDecode.h"

#include "Helpers.h"
#include "ImageLoader.h"
#include "JpegDecode.h"
#include "RawPreview.h"

namespace lumora {

QImage decodePhotoFile(const QString& path, int orientation, QString* error, QSize fitInto, QSize* fullSize,
                       QString* damage)
{
    // Cleared first, so that it stays empty for a JPG and for a RAW file without a preview.
    if (damage)
        damage->clear();
    if (isJpg(path))
        return decodeJpegFile(path, orientation, error, fitInto, fullSize);

    // On this path the orientation argument is not used; the preview's own orientation is.
    const RawPreviewResult result = ExtractRawPreview(path, PreviewSize::Largest);
    if (!result.preview) {
        if (error)
            *error = result.reason;
        return {};
    }
    if (damage)
        *damage = result.damage;
    const RawPreview& preview = *result.preview;
    if (!preview.jpeg.isEmpty()) {
        QString reason;
        // An embedded JPEG is reduced and sized by the same rules as a JPG file. On failure, the
        // decoder's reason follows a German prefix.
        const QImage picture = decodeJpegBytes(preview.jpeg, preview.orientation, &reason, fitInto, fullSize);
        if (picture.isNull() && error)
            *error = QStringLiteral("die Vorschau in der RAW-Datei ist nicht lesbar: ") + reason;
        return picture;
    }
    // A bitmap preview is small: it is held whole, in the format the viewer
    // paints fastest.
    const QImage picture =
        RotatePicture(preview.bitmap.convertToFormat(QImage::Format_RGB32), preview.orientation);
    if (picture.isNull()) {
        if (error)
            *error = QStringLiteral("die RAW-Datei enthält keine lesbare Vorschau");
        return {};
    }
    // The bitmap is held whole, so its turned size is its full size.
    if (fullSize)
        *fullSize = picture.size();
    return picture;
}

bool IsSmallPreview(QSize picture, QSize screen)
{
    // Four times the picture's pixels are compared with the screen's. A 960x540 picture on a
    // 1920x1080 screen gives 2073600 against 2073600, which is not less, so it is not small.
    return !picture.isEmpty() && !screen.isEmpty() &&
           qint64{picture.width()} * picture.height() * 4 < qint64{screen.width()} * screen.height();
}

}  // namespace lumora
