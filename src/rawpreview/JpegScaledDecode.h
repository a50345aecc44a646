// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

namespace lumora {

enum class JpegScale {
    Whole,   // every pixel, for thumbnails
    Eighth,  // an eighth of each side, rounded up: the quickest picture of a large JPEG
};

// Decodes JPEG bytes with TurboJPEG's fastest method into a 32-bit image
// (QImage::Format_RGB32). A JPEG the decoder only warns about is shown as far
// as it goes; bytes that are no JPEG, or a picture too large to be a preview,
// give a null image.
QImage DecodeJpegScaled(const QByteArray& jpeg, JpegScale scale);

}  // namespace lumora
