// SPDX-License-Identifier: GPL-3.0-or-later
#include "JpegDecode.h"

#include <QFile>
#include <QSysInfo>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <jpeglib.h>
// After jpeglib.h: the numbers of the library's messages.
#include <jerror.h>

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
// The most pixels a file can hold per byte. Huffman coding spends at least
// one bit on the DC value of every 8 x 8 block (in a sequential scan and in
// a progressive file's DC scan alike), so a file of n bytes holds at most
// 8 n blocks, 512 n pixels, of a grey picture; colour needs more. Real
// photos hold 1 to 10 pixels per byte, so only a header that lies is
// refused: it claimed 23000 x 23000 pixels for a file of 170 KB, and the
// read-ahead allocated 2 GB for it. Arithmetic-coded files, which no camera
// writes, are held to the same bound.
constexpr qint64 kMaxPixelsPerByte = 512;
// A progressive file with absurdly many scans would keep the thread busy.
constexpr int kMaxScans = 500;
// Rows decoded at a time for a turned picture: a strip that stays in the
// cache while it is written out column-wise.
constexpr int kStripRows = 128;

// QImage::Format_RGB32 is 0xffRRGGBB in native byte order; the alpha byte
// must be 0xff, which the "A" colour spaces guarantee.
constexpr J_COLOR_SPACE kRgb32Space =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Why a decoding ended: the library's message number, or one of our own
// checks (numbers below the library's).
enum OwnFault : int {
    kTooManyScans = -1,
    kTooBig = -2,
    kOutOfMemory = -3,
    kHeaderLies = -4,
};

struct ErrorTrap {
    jpeg_error_mgr manager;  // first: libjpeg sees a pointer to it
    std::jmp_buf jump;
    int fault;
    char text[JMSG_LENGTH_MAX];
};

[[noreturn]] void failWith(j_common_ptr info, int fault, const char* text = "")
{
    auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
    trap->fault = fault;
    std::snprintf(trap->text, sizeof trap->text, "%s", text);
    std::longjmp(trap->jump, 1);
}

[[noreturn]] void onError(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    failWith(info, info->err->msg_code, text);
}

// The reason for the user, in German; the library's own text follows in
// parentheses where we have no words of our own for it.
QString reasonFor(int fault, const char* libraryText)
{
    switch (fault) {
        case JERR_NO_SOI:
            return QStringLiteral("keine JPEG-Datei");
        case JERR_NO_IMAGE:
            return QStringLiteral("die Datei enthält kein Bild");
        case JERR_INPUT_EMPTY:
            return QStringLiteral("die Datei ist leer");
        case JERR_OUT_OF_MEMORY:
        case kOutOfMemory:
            return QStringLiteral("nicht genug Arbeitsspeicher");
        case JERR_CONVERSION_NOTIMPL:
        case JERR_BAD_J_COLORSPACE:
            return QStringLiteral("die Farbdarstellung der Datei wird nicht unterstützt");
        case JERR_SOF_UNSUPPORTED:
        case JERR_NOT_COMPILED:
        case JERR_ARITH_NOTIMPL:
            return QStringLiteral("diese Art von JPEG-Datei wird nicht unterstützt");
        case JERR_EMPTY_IMAGE:
        case JERR_IMAGE_TOO_BIG:
        case kHeaderLies:
            return QStringLiteral("die Bildgrösse im Dateikopf ist ungültig");
        case kTooBig:
            return QStringLiteral("das Bild ist zu gross");
        case kTooManyScans:
            return QStringLiteral("die Datei ist beschädigt (zu viele Durchgänge)");
        default:
            return QStringLiteral("die Datei ist beschädigt (%1)").arg(QString::fromLocal8Bit(libraryText));
    }
}

// Warnings (level -1) and traces are dropped unprinted. After a warning,
// such as bytes before a marker, an unknown JFIF version or a file that ends
// early, libjpeg goes on and delivers the whole picture, data it lacks filled
// in grey; like other viewers, we show that. Only an error ends the decoding.
void ignoreMessage(j_common_ptr, int) {}

void onProgress(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
        failWith(info, kTooManyScans);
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

// Turns rows of CMYK pixels into 0xffRRGGBB in place (four bytes each way).
// Files with Adobe's marker hold the inks inverted (255 is no ink), as
// Photoshop writes them; the others hold them as they are.
void cmykToRgb32(JSAMPROW* rows, int count, int width, bool inverted)
{
    for (int k = 0; k < count; ++k) {
        unsigned char* const p = rows[k];
        for (int x = 0; x < width; ++x) {
            unsigned char* const q = p + qsizetype{x} * 4;
            int c = q[0], m = q[1], y = q[2], b = q[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                b = 255 - b;
            }
            const QRgb rgb = qRgb(c * b / 255, m * b / 255, y * b / 255);
            std::memcpy(q, &rgb, sizeof rgb);
        }
    }
}

// The eighths of its size at which a picture still covers its fitted view in
// the box: 8 when it needs all its pixels, fewer for a picture much bigger
// than the box (libjpeg then leaves out the finer frequencies, which is far
// faster, and the picture takes a fraction of the memory).
unsigned int eighthsFor(QSize upright, QSize box)
{
    if (box.isEmpty() || upright.isEmpty())
        return 8;
    const double fit =
        std::min(double(box.width()) / upright.width(), double(box.height()) / upright.height());
    for (unsigned int m = 1; m < 8; ++m)
        if (m / 8.0 >= fit)
            return m;
    return 8;
}

// What one decoding works on. It lives with the caller of decode(), outside
// the frame that libjpeg long-jumps back to, so its members are released the
// ordinary way on every way out.
struct DecodeJob {
    const unsigned char* data;
    unsigned long size;
    int orientation;
    QSize fitInto;
    // The eighths of each side to decode; 0: as the box needs.
    unsigned int eighths;
    QImage image;
    QSize fullSize;
    std::unique_ptr<quint32[]> strip;
};

// Everything that can fail; a failure long-jumps out of this frame, whose
// locals need no destructor.
void run(jpeg_decompress_struct& info, DecodeJob& job)
{
    auto* const common = reinterpret_cast<j_common_ptr>(&info);
    jpeg_mem_src(&info, job.data, job.size);
    jpeg_read_header(&info, TRUE);
    if (qint64{info.image_width} * info.image_height > kMaxPixelsPerByte * qint64(job.size))
        failWith(common, kHeaderLies);
    // CMYK has no conversion to RGB in libjpeg: it is decoded as CMYK and
    // turned into RGB here.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : kRgb32Space;

    const int orientation = job.orientation;
    const bool turned = orientation == 3 || orientation == 6 || orientation == 8;
    const bool sideways = orientation == 6 || orientation == 8;
    const QSize stored(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
    job.fullSize = sideways ? stored.transposed() : stored;
    info.scale_num = job.eighths != 0 ? job.eighths : eighthsFor(job.fullSize, job.fitInto);
    info.scale_denom = 8;
    jpeg_calc_output_dimensions(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    if (qint64{width} * height * 4 > kMaxImageBytes)
        failWith(common, kTooBig);

    job.image = QImage(sideways ? height : width, sideways ? width : height, QImage::Format_RGB32);
    if (turned)
        job.strip.reset(new (std::nothrow) quint32[static_cast<std::size_t>(width) * kStripRows]);
    if (job.image.isNull() || (turned && !job.strip))
        failWith(common, kOutOfMemory);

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
        if (cmyk)
            cmykToRgb32(rows, count, width, info.saw_Adobe_marker);
        if (turned)
            turnStrip(job.strip.get(), width, height, first, count, orientation, job.image);
    }
    jpeg_finish_decompress(&info);
}

bool decode(DecodeJob& job, QString& reason)
{
    jpeg_decompress_struct info;
    ErrorTrap trap;
    jpeg_progress_mgr progress{};
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = onError;
    trap.manager.emit_message = ignoreMessage;
    progress.progress_monitor = onProgress;
    if (setjmp(trap.jump)) {
        reason = reasonFor(trap.fault, trap.text);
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

QImage decodeJpegFile(const QString& path, int orientation, QString* error, QSize fitInto, QSize* fullSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error,
                    QStringLiteral("die Datei kann nicht geöffnet werden (%1)").arg(file.errorString()));
    // Read, not mapped: a card pulled out under a mapping would kill the program.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(error,
                    QStringLiteral("die Datei kann nicht gelesen werden (%1)").arg(file.errorString()));
    return decodeJpegBytes(bytes, orientation, error, fitInto, fullSize);
}

namespace {

QImage decodeBytes(const QByteArray& bytes, int orientation, QString* error, QSize fitInto,
                   unsigned int eighths, QSize* fullSize)
{
    if (bytes.isEmpty())
        return fail(error, QStringLiteral("die Datei ist leer"));

    DecodeJob job{reinterpret_cast<const unsigned char*>(bytes.constData()),
                  static_cast<unsigned long>(bytes.size()),
                  orientation,
                  fitInto,
                  eighths,
                  {},
                  {},
                  {}};
    QString reason;
    if (!decode(job, reason))
        return fail(error, reason);
    if (fullSize)
        *fullSize = job.fullSize;
    return job.image;
}

}  // namespace

QImage decodeJpegBytes(const QByteArray& bytes, int orientation, QString* error, QSize fitInto,
                       QSize* fullSize)
{
    return decodeBytes(bytes, orientation, error, fitInto, 0, fullSize);
}

QImage decodeJpegEighth(const QByteArray& bytes)
{
    return decodeBytes(bytes, 1, nullptr, {}, 1, nullptr);
}

}  // namespace lumora
