// SPDX-License-Identifier: GPL-3.0-or-later
#include "JpegDecode.h"

#include <QFile>
#include <QSysInfo>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>

#include <jpeglib.h>

namespace lumora {

// The decoder reads scanlines through libjpeg(-turbo)'s own interface rather
// than TurboJPEG's whole-picture call: a turned picture is then written
// straight into its final place strip by strip, instead of being decoded
// whole and copied turned afterwards. That second pass over a fresh buffer of
// the picture's size cost more than the decoding itself.

namespace {

// Bigger than any camera's picture; a header that claims more is damaged or
// hostile, and is refused before anything is allocated.
constexpr qint64 kMaxImageBytes = qint64{1} << 31;
// A progressive file with absurdly many scans would keep the thread busy.
constexpr int kMaxScans = 500;
// Rows decoded at a time for a turned picture: a strip that stays in the
// cache while it is written out column-wise.
constexpr int kStripRows = 128;

// QImage::Format_RGB32 is 0xffRRGGBB in native byte order; the alpha byte
// must be 0xff, which the "A" colour spaces guarantee.
constexpr J_COLOR_SPACE kRgb32Space =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;

struct ErrorTrap {
    jpeg_error_mgr manager;  // first: libjpeg sees a pointer to it
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

[[noreturn]] void failWith(j_common_ptr info, const char* text)
{
    auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
    std::snprintf(trap->text, sizeof trap->text, "%s", text);
    std::longjmp(trap->jump, 1);
}

[[noreturn]] void onError(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    failWith(info, text);
}

// Warnings (level -1) and traces are dropped unprinted. After a warning,
// such as bytes before a marker, an unknown JFIF version or a file that ends
// early, libjpeg goes on and delivers the whole picture, data it lacks filled
// in grey; like other viewers, we show that. Only an error ends the decoding.
void ignoreMessage(j_common_ptr, int) {}

void onProgress(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
        failWith(info, "too many progressive scans");
}

// Writes the decoded rows firstRow .. firstRow + rows - 1 of a width x height
// picture to their turned places. A sideways turn goes tile by tile, so that
// each row of the result receives a run of neighbouring pixels at a time
// instead of one pixel per pass over the whole result.
void turnStrip(const quint32* strip, int width, int height, int firstRow, int rows, int orientation,
               QImage& out)
{
    constexpr int kTile = 16;  // one cache line of source pixels
    const qsizetype stride = out.bytesPerLine() / 4;
    auto* const dest = reinterpret_cast<quint32*>(out.bits());
    if (orientation == 3) {  // (x, y) -> (width - 1 - x, height - 1 - y)
        for (int k = 0; k < rows; ++k) {
            const quint32* const src = strip + qsizetype{k} * width;
            quint32* const row = dest + (height - 1 - firstRow - k) * stride;
            std::reverse_copy(src, src + width, row);
        }
        return;
    }
    for (int x0 = 0; x0 < width; x0 += kTile) {
        const int tile = std::min(kTile, width - x0);
        for (int k = 0; k < rows; ++k) {
            const quint32* const src = strip + qsizetype{k} * width + x0;
            const int y = firstRow + k;
            if (orientation == 6) {  // (x, y) -> (height - 1 - y, x)
                quint32* const to = dest + qsizetype{x0} * stride + (height - 1 - y);
                for (int j = 0; j < tile; ++j)
                    to[j * stride] = src[j];
            } else {  // 8: (x, y) -> (y, width - 1 - x)
                quint32* const to = dest + qsizetype{width - 1 - x0} * stride + y;
                for (int j = 0; j < tile; ++j)
                    to[-j * stride] = src[j];
            }
        }
    }
}

// What one decoding works on. It lives with the caller of decode(), outside
// the frame that libjpeg long-jumps back to, so its members are released the
// ordinary way on every way out.
struct DecodeJob {
    const unsigned char* data;
    unsigned long size;
    int orientation;
    QImage image;
    std::unique_ptr<quint32[]> strip;
};

// Everything that can fail; a failure long-jumps out of this frame, whose
// locals need no destructor.
void run(jpeg_decompress_struct& info, DecodeJob& job)
{
    auto* const common = reinterpret_cast<j_common_ptr>(&info);
    jpeg_mem_src(&info, job.data, job.size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = kRgb32Space;
    jpeg_calc_output_dimensions(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    if (qint64{width} * height * 4 > kMaxImageBytes)
        failWith(common, "picture too big");

    const int orientation = job.orientation;
    const bool turned = orientation == 3 || orientation == 6 || orientation == 8;
    const bool sideways = orientation == 6 || orientation == 8;
    job.image = QImage(sideways ? height : width, sideways ? width : height, QImage::Format_RGB32);
    if (turned)
        job.strip.reset(new (std::nothrow) quint32[static_cast<std::size_t>(width) * kStripRows]);
    if (job.image.isNull() || (turned && !job.strip))
        failWith(common, "out of memory");

    jpeg_start_decompress(&info);
    JSAMPROW rows[kStripRows];
    while (info.output_scanline < info.output_height) {
        const int first = static_cast<int>(info.output_scanline);
        const int count = std::min(kStripRows, height - first);
        for (int k = 0; k < count; ++k)
            rows[k] = turned ? reinterpret_cast<JSAMPROW>(job.strip.get() + qsizetype{k} * width)
                             : job.image.scanLine(first + k);
        int done = 0;
        while (done < count)
            done += static_cast<int>(
                jpeg_read_scanlines(&info, rows + done, static_cast<JDIMENSION>(count - done)));
        if (turned)
            turnStrip(job.strip.get(), width, height, first, count, orientation, job.image);
    }
    jpeg_finish_decompress(&info);
}

bool decode(DecodeJob& job, char* errorText, std::size_t errorSize)
{
    jpeg_decompress_struct info;
    ErrorTrap trap;
    jpeg_progress_mgr progress{};
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = onError;
    trap.manager.emit_message = ignoreMessage;
    progress.progress_monitor = onProgress;
    if (setjmp(trap.jump)) {
        std::snprintf(errorText, errorSize, "%s", trap.text);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    run(info, job);
    jpeg_destroy_decompress(&info);
    return true;
}

QImage fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return {};
}

}  // namespace

QImage decodeJpegFile(const QString& path, int orientation, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, file.errorString());
    // Read, not mapped: a card pulled out under a mapping would kill the program.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(error, file.errorString());
    if (bytes.isEmpty())
        return fail(error, QStringLiteral("empty file"));

    DecodeJob job{reinterpret_cast<const unsigned char*>(bytes.constData()),
                  static_cast<unsigned long>(bytes.size()),
                  orientation,
                  {},
                  {}};
    char text[JMSG_LENGTH_MAX] = {};
    if (!decode(job, text, sizeof text))
        return fail(error, QString::fromLocal8Bit(text));
    return job.image;
}

}  // namespace lumora
