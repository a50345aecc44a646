// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

namespace lumora {

class TExif;

// The small preview beside the reorganisation list. It must keep up with the
// arrow keys, so it never decodes a whole photo: the embedded thumbnail when
// there is one, else the JPEG (of a RAW file, its preview) decoded at an
// eighth of its size. Each is decoded as the viewer decodes a photo, so that
// what the viewer shows (a CMYK file, say) the preview shows too.

struct ReorgPreview {
    bool read = false;           // the metadata could be read at all
    bool fromThumbnail = false;  // the picture is the embedded thumbnail, as stored
    int orientation = 0;         // shown beside a picture made without thumbnail
    QImage picture;              // null: nothing to show
};

// The preview of one file; the metadata is read in mode "readmin".
ReorgPreview reorgPreview(TExif& reader, const QString& path);

// Decodes a JPEG file at one eighth of its size (rounded up) into a 32-bit
// image. A file the decoder only warns about is shown as far as it goes; an
// unreadable or undecodable one gives a null image.
QImage decodeEighth(const QString& path);

// The picture turned counter-clockwise by angle degrees about its centre and
// scaled so that it fits centred into a frame of the picture's own size,
// drawn over black at alpha 32. Angle 0 gives the picture as it is.
QImage turnedIntoFrame(const QImage& picture, int angle);

}  // namespace lumora
