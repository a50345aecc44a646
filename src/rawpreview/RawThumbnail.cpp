// SPDX-License-Identifier: GPL-3.0-or-later
#include "RawThumbnail.h"

#include "JpegDecode.h"
#include "RawPreview.h"

#include <algorithm>

namespace lumora {

RawThumbnail DecodeRawThumbnail(const QString& path)
{
    const RawPreviewResult result = ExtractRawPreview(path, PreviewSize::Smallest);
    if (!result.preview)
        return {};
    const RawPreview& preview = *result.preview;
    RawThumbnail thumbnail;
    thumbnail.orientation = preview.orientation;
    if (preview.jpeg.isEmpty()) {
        // The RGB thumbnails of NEF and DNG files; the same pixel format as
        // a decoded JPEG, so that the places that turn and scale it meet one.
        thumbnail.fromThumbnail = true;
        thumbnail.picture = preview.bitmap.convertToFormat(QImage::Format_RGB32);
        return thumbnail;
    }
    thumbnail.fromThumbnail = std::max(preview.size.width(), preview.size.height()) <= kRawThumbnailSide;
    thumbnail.picture =
        thumbnail.fromThumbnail ? decodeJpegBytes(preview.jpeg) : decodeJpegEighth(preview.jpeg);
    return thumbnail;
}

}  // namespace lumora
