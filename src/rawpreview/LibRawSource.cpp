// SPDX-License-Identifier: GPL-3.0-or-later
#include "RawPreviewSources.h"

#include <QFile>
#include <QFileInfo>

#include <libraw/libraw.h>
#include <turbojpeg.h>

#include <cstring>
#include <memory>

namespace lumora::rawpreview {

namespace {

// LibRaw reports odd bytes and failed allocations on the standard error
// output by default; here its return codes say all we need.
void ignoreDataError(void*, const char*, const int) {}
void ignoreMemoryError(void*, const char*, const char*) {}

// LibRaw keeps the turns as dcraw's flip (bit 1 mirror left to right, bit 2
// upside down, bit 4 swap the axes), made from the EXIF orientation by the
// table "50132467"; this is that table read backwards.
int exifOrientation(int flip)
{
    static constexpr int kExif[8] = {1, 2, 4, 3, 5, 8, 6, 7};
    return flip >= 0 && flip < 8 ? kExif[flip] : 1;
}

RawPreviewResult failure(const QString& reason)
{
    return {std::nullopt, reason, {}};
}

// LibRaw's own codes are 0 and negative.
constexpr int kNotAFile = 1;

struct Opened {
    std::unique_ptr<LibRaw> raw;  // far too large for the stack
    int status = LIBRAW_SUCCESS;
};

Opened open(const QString& path)
{
    Opened opened{std::make_unique<LibRaw>()};
    opened.raw->set_dataerror_handler(ignoreDataError, nullptr);
    opened.raw->set_memerror_handler(ignoreMemoryError, nullptr);
    // A FIFO or a device would block the open or read without end.
    if (!QFileInfo(path).isFile())
        opened.status = kNotAFile;
    else
        opened.status = opened.raw->open_file(QFile::encodeName(path).constData());
    return opened;
}

// LibRaw leaves the size of a JPEG preview open when its directory does not
// state one (a NEF's JpgFromRaw, a maker note's preview); the frame header has it.
QSize jpegSize(const QByteArray& jpeg)
{
    const std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), tjDestroy);
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (!tj || tjDecompressHeader3(tj.get(), reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                   static_cast<unsigned long>(jpeg.size()), &width, &height, &subsampling,
                                   &colourspace) != 0)
        return {};
    return {width, height};
}

QImage bitmapOf(LibRaw& raw)
{
    int status = LIBRAW_SUCCESS;
    std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> image(
        raw.dcraw_make_mem_thumb(&status), LibRaw::dcraw_clear_mem);
    if (!image || image->type != LIBRAW_IMAGE_BITMAP || image->colors != 3 || image->bits != 8 ||
        std::size_t{image->width} * image->height * 3 != image->data_size)
        return {};
    QImage bitmap(image->width, image->height, QImage::Format_RGB888);
    for (int y = 0; y < bitmap.height(); ++y)
        std::memcpy(bitmap.scanLine(y),
                    image->data + std::size_t{image->width} * 3 * static_cast<std::size_t>(y),
                    std::size_t{image->width} * 3);
    return bitmap;
}

}  // namespace

bool LibRawOpens(const QString& path)
{
    return open(path).status == LIBRAW_SUCCESS;
}

RawPreviewResult PreviewFromLibRaw(const QString& path)
{
    Opened opened = open(path);
    switch (opened.status) {
        case LIBRAW_SUCCESS:
            break;
        case LIBRAW_FILE_UNSUPPORTED:
            return failure(QStringLiteral("Die Datei ist keine RAW-Datei eines bekannten Formats."));
        case kNotAFile:
            return failure(QStringLiteral("Die Datei ist keine normale Datei."));
        case LIBRAW_IO_ERROR:  // also what a read past the end gives
            return failure(QStringLiteral("Die Datei ist abgeschnitten oder beschädigt."));
        case LIBRAW_TOO_BIG:
            return failure(QStringLiteral("Die Datei ist zu groß, um ihre Vorschau zu lesen."));
        default:
            return failure(QStringLiteral("Die Datei ist beschädigt."));
    }
    LibRaw& raw = *opened.raw;
    if (raw.unpack_thumb() != LIBRAW_SUCCESS || raw.imgdata.thumbnail.tlength == 0)
        return failure(QStringLiteral("Die Datei enthält keine Vorschau."));

    const libraw_thumbnail_t& thumb = raw.imgdata.thumbnail;
    RawPreview preview;
    preview.size = QSize(thumb.twidth, thumb.theight);
    preview.orientation = exifOrientation(raw.imgdata.sizes.flip);
    if (thumb.tformat == LIBRAW_THUMBNAIL_JPEG) {
        preview.jpeg = QByteArray(thumb.thumb, static_cast<qsizetype>(thumb.tlength));
        if (preview.size.isEmpty())
            preview.size = jpegSize(preview.jpeg);
        if (!preview.jpeg.startsWith("\xFF\xD8") || preview.size.isEmpty())
            return failure(QStringLiteral("Die Vorschau in der Datei ist kein lesbares Bild."));
    } else {
        preview.bitmap = bitmapOf(raw);
        if (preview.bitmap.isNull())
            return failure(QStringLiteral("Die Vorschau in der Datei ist kein lesbares Bild."));
        preview.size = preview.bitmap.size();
    }
    return {std::move(preview), {}, {}};
}

}  // namespace lumora::rawpreview
