// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenCopy.h"

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace lumora {

namespace {

// The mean of four 32-bit pixels, channel by channel: red and blue travel
// together in the even bytes, alpha and green in the odd ones, each with
// room for the sum of four.
inline std::uint32_t mean4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    constexpr std::uint32_t kEven = 0x00FF00FFu;
    const std::uint32_t even =
        (((a & kEven) + (b & kEven) + (c & kEven) + (d & kEven) + 0x00020002u) >> 2) & kEven;
    const std::uint32_t odd =
        ((((a >> 8) & kEven) + ((b >> 8) & kEven) + ((c >> 8) & kEven) + ((d >> 8) & kEven) + 0x00020002u) >>
         2) &
        kEven;
    return even | (odd << 8);
}

}  // namespace

QImage ScreenCopy(const QImage& picture, QSize size, QImage reuse)
{
    if (picture.isNull() || size.isEmpty())
        return {};
    if (size.width() > picture.width() || size.height() > picture.height())
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage source =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
            ? picture
            : picture.convertToFormat(QImage::Format_RGB32);
    const int sw = source.width();
    const int sh = source.height();
    const int w = size.width();
    const int h = size.height();
    // The first of the two source lines (or columns) around the centre of
    // target line i's area, (i + 0.5) * from / to, kept inside the picture.
    const auto firstOfPair = [](int i, int from, int to) {
        const auto below = static_cast<int>(((2LL * i + 1) * from - to) / (2LL * to));
        return std::clamp(below, 0, std::max(0, from - 2));
    };
    std::vector<int> columns(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        columns[static_cast<std::size_t>(x)] = firstOfPair(x, sw, w);
    QImage copy = reuse.size() == size && reuse.format() == source.format() && reuse.isDetached()
                      ? std::move(reuse)
                      : QImage(size, source.format());
    const int right = sw > 1 ? 1 : 0;
    // Taken once here: scanLine() on the copy would touch its shared state
    // from both threads.
    uchar* const bits = copy.bits();
    const qsizetype stride = copy.bytesPerLine();
    const auto copyLines = [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const int top = firstOfPair(y, sh, h);
            const auto* row0 = reinterpret_cast<const std::uint32_t*>(source.constScanLine(top));
            const auto* row1 =
                reinterpret_cast<const std::uint32_t*>(source.constScanLine(sh > 1 ? top + 1 : top));
            auto* out = reinterpret_cast<std::uint32_t*>(bits + y * stride);
            for (int x = 0; x < w; ++x) {
                const int c = columns[static_cast<std::size_t>(x)];
                out[x] = mean4(row0[c], row0[c + right], row1[c], row1[c + right]);
            }
        }
    };
    // The copy waits on memory more than on arithmetic: two threads halve it.
    // Each writes its own lines; both only read the picture.
    const int half = h / 2;
    std::thread upper(copyLines, 0, half);
    copyLines(half, h);
    upper.join();
    return copy;
}

}  // namespace lumora
