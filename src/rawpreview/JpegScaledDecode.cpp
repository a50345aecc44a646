// SPDX-License-Identifier: GPL-3.0-or-later
#include "JpegScaledDecode.h"

#include <QSysInfo>

#include <memory>

#include <turbojpeg.h>

namespace lumora {

namespace {

struct TjDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// QImage::Format_RGB32 is 0xffRRGGBB in native byte order.
constexpr int kRgb32Format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRA : TJPF_ARGB;

// The frame header of a damaged file may claim up to 65535 x 65535 pixels;
// a picture for a list or a preview box is never near 64 megapixels, so a
// larger one is refused before its 256 MB are asked for.
constexpr qint64 kMaxPixels = qint64{8192} * 8192;

}  // namespace

QImage DecodeJpegScaled(const QByteArray& jpeg, JpegScale scale)
{
    if (jpeg.isEmpty())
        return {};
    const std::unique_ptr<void, TjDeleter> tj(tjInitDecompress());
    if (!tj)
        return {};
    auto* data = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const auto size = static_cast<unsigned long>(jpeg.size());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(tj.get(), data, size, &width, &height, &subsampling, &colourspace) != 0)
        return {};
    const tjscalingfactor factor{1, scale == JpegScale::Eighth ? 8 : 1};
    const int scaledWidth = TJSCALED(width, factor);
    const int scaledHeight = TJSCALED(height, factor);
    if (qint64{scaledWidth} * scaledHeight > kMaxPixels)
        return {};
    QImage image(scaledWidth, scaledHeight, QImage::Format_RGB32);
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

}  // namespace lumora
