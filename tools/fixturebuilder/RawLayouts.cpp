// SPDX-License-Identifier: GPL-3.0-or-later
#include "RawLayouts.h"

#include <functional>

namespace lumora::fixture {

namespace {

// Compression 1 none, 6 old-style JPEG; photometric 2 RGB, 32803 colour
// filter array.
constexpr std::uint16_t kUncompressed = 1;
constexpr std::uint16_t kOldJpeg = 6;
constexpr std::uint16_t kRgb = 2;
constexpr std::uint16_t kCfa = 32803;

std::uint32_t sizeOf(const Bytes& bytes)
{
    return static_cast<std::uint32_t>(bytes.size());
}

// The preview's offset entry: the bytes placed by the builder, or, when the
// preview goes last, the offset the caller worked out.
using PreviewEntry = std::function<Entry(std::uint16_t tag)>;

// Builds the structure with the preview placed by the builder, or with the
// preview appended behind everything else.
Bytes place(const RawContent& content, const std::function<Bytes(const PreviewEntry&)>& build)
{
    // Without previewLast, tiff places the preview bytes itself through blob, in the order its
    // layout gives them. Otherwise the entry is raw: a LONG that holds an offset the caller
    // computed.
    if (!content.previewLast)
        return build([&](std::uint16_t tag) { return blob(tag, type::Long, 1, content.preview); });
    // The structure's size does not depend on the offset's value: measure, then write.
    const auto at = [&](std::uint32_t offset) {
        return build([offset](std::uint16_t tag) { return raw(tag, type::Long, 1, offset); });
    };
    // The LONG value field takes four bytes whatever offset it holds, so a build with offset 0 has
    // the same size as the final one. For example, a 1001-byte structure gives offset 1002, and
    // 1000 gives 1000, so the preview starts on an even offset.
    const std::size_t size = at(0).size();
    const auto offset = static_cast<std::uint32_t>(size + size % 2);
    Bytes out = at(offset);
    // This pads with zero bytes up to the measured offset, one byte at most, so the appended
    // preview begins exactly where the entry points.
    out.resize(offset, 0);
    out.insert(out.end(), content.preview.begin(), content.preview.end());
    return out;
}

}  // namespace

Bytes sensorFiller(std::size_t size)
{
    Bytes out(size);
    // The xorshift steps (13, 17, 5) make the same bytes on every run. The nonzero start matters,
    // since a zero state would stay zero and give all-zero filler.
    std::uint32_t state = 0x2545F491;
    for (auto& b : out) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<std::uint8_t>(state);
    }
    return out;
}

PixelSize jpegFrameSize(const Bytes& jpeg)
{
    // The walk starts after SOI. Each segment is FF, marker, then a big-endian length that counts
    // its own two bytes, so the next marker is at at + 2 + length. It stops at the first byte that
    // is not FF, such as entropy-coded data after SOS, or when fewer than nine bytes remain to
    // read the frame header.
    for (std::size_t at = 2; at + 9 <= jpeg.size() && jpeg[at] == 0xFF;
         at += 2 + static_cast<std::size_t>(jpeg[at + 2] << 8 | jpeg[at + 3])) {
        // In SOF0/SOF2, at + 4 is the precision, at + 5..6 the height and at + 7..8 the width, so
        // the width and height are read in swapped order to fill PixelSize.
        if (jpeg[at + 1] == 0xC0 || jpeg[at + 1] == 0xC2)
            return {static_cast<std::uint16_t>(jpeg[at + 7] << 8 | jpeg[at + 8]),
                    static_cast<std::uint16_t>(jpeg[at + 5] << 8 | jpeg[at + 6])};
    }
    return {};
}

Bytes nefRgbThumbnail()
{
    Bytes out(std::size_t{kNefThumbWidth} * kNefThumbHeight * 3);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>(i % 3 == 0 ? i / 3 % kNefThumbWidth : i % 3 == 1 ? 128 : 40);
    return out;
}

Bytes losslessJpegSensor(std::uint32_t width, std::uint32_t height, std::size_t size)
{
    // SOI; DHT with one code; SOF3 of two components, each half the width;
    // SOS. The entropy-coded data behind is filler.
    const auto hi = [](std::uint32_t v) { return static_cast<std::uint8_t>(v >> 8); };
    const auto lo = [](std::uint32_t v) { return static_cast<std::uint8_t>(v); };
    Bytes dht(1 + 16 + 1, 0);  // table class and id 0, one code of length 1, its value 0
    dht[1] = 1;
    // The SOF3 fields are precision 14, the height, the width halved, two components (ids 1 and 2)
    // at sampling 1×1 and table 0. A 256-wide sensor gives 128.
    const Bytes sof{14, hi(height), lo(height), hi(width / 2), lo(width / 2), 2, 1, 0x11, 0, 2, 0x11, 0};
    // The SOS takes components 1 and 2 with table 0, predictor 1, end 0 and no point transform.
    const Bytes sos{2, 1, 0x00, 2, 0x00, 1, 0, 0};
    const Bytes header =
        concat({Bytes{0xFF, 0xD8}, segment(0xC4, dht), segment(0xC3, sof), segment(0xDA, sos)});
    Bytes out = sensorFiller(size);
    // The header overwrites the first bytes of the filler, so size must be at least the header's
    // length.
    std::copy(header.begin(), header.end(), out.begin());
    return out;
}

Bytes cr2File(const RawContent& content)
{
    // The size is two bytes per sensor pixel: 256 × 128 gives 65536.
    const Bytes sensor = losslessJpegSensor(content.sensorWidth, content.sensorHeight,
                                            std::size_t{content.sensorWidth} * content.sensorHeight * 2);
    // IFD0 takes its width and height from the preview's own frame, and 0 × 0 when it has no SOF0
    // or SOF2.
    const PixelSize size = jpegFrameSize(content.preview);
    return place(content, [&](const PreviewEntry& preview) {
        Ifd ifd0 = ifd({
            shortValue(0x0100, size.width),
            shortValue(0x0101, size.height),
            entry(0x0102, type::Short, {8, 8, 8}),
            shortValue(0x0103, kOldJpeg),
            ascii(0x010F, "Canon"),
            ascii(0x0110, "Canon EOS 5D Mark III"),
            preview(0x0111),
            shortValue(0x0112, content.orientation),
            longValue(0x0117, sizeOf(content.preview)),
        });
        // With no thumbnail, IFD1 stays as an empty directory, so the sensor IFD is still the
        // third in the chain.
        Ifd ifd1 =
            ifd(content.thumbnail.empty() ? std::vector<Entry>{} : thumbnailEntries(content.thumbnail));
        Ifd rawIfd = ifd({
            shortValue(0x0103, kOldJpeg),
            blob(0x0111, type::Long, 1, sensor),
            longValue(0x0117, sizeOf(sensor)),
            entry(0xC640, type::Short,
                  {1, static_cast<std::uint16_t>(content.sensorWidth / 2),
                   static_cast<std::uint16_t>(content.sensorWidth / 2)}),
        });
        // IFD0 at 16 leaves room for the 16-byte CR2 header in front.
        return tiff(ifd0.then(ifd1.then(rawIfd)), {.ifd0Offset = 16, .cr2Header = true});
    });
}

Bytes nefFile(const RawContent& content)
{
    // The filler is sized for 12 bits a sample: 256 × 128 × 12 / 8 gives 49152 bytes.
    const Bytes sensor = sensorFiller(std::size_t{content.sensorWidth} * content.sensorHeight * 12 / 8);
    return place(content, [&](const PreviewEntry& preview) {
        const Ifd jpgFromRaw = ifd({
            longValue(0x00FE, 1),
            shortValue(0x0103, kOldJpeg),
            preview(0x0201),
            longValue(0x0202, sizeOf(content.preview)),
        });
        // Rows per strip equals the height, so the sensor data is a single strip. The 2 × 2 CFA
        // pattern 0 1 1 2 is red, green, green, blue.
        const Ifd sensorIfd = ifd({
            longValue(0x00FE, 0),
            longValue(0x0100, content.sensorWidth),
            longValue(0x0101, content.sensorHeight),
            shortValue(0x0102, 12),
            shortValue(0x0103, kUncompressed),
            shortValue(0x0106, kCfa),
            blob(0x0111, type::Long, 1, sensor),
            shortValue(0x0115, 1),
            longValue(0x0116, content.sensorHeight),
            longValue(0x0117, sizeOf(sensor)),
            entry(0x828D, type::Short, {2, 2}),
            entry(0x828E, type::Byte, {0, 1, 1, 2}),
        });
        const Bytes rgb = nefRgbThumbnail();
        // The RGB strip is 3 samples a pixel, with PlanarConfiguration 1 storing them interleaved,
        // which matches nefRgbThumbnail's byte order.
        const Ifd ifd0 = ifd({
            longValue(0x00FE, 1),
            longValue(0x0100, kNefThumbWidth),
            longValue(0x0101, kNefThumbHeight),
            entry(0x0102, type::Short, {8, 8, 8}),
            shortValue(0x0103, kUncompressed),
            shortValue(0x0106, kRgb),
            ascii(0x010F, "NIKON CORPORATION"),
            ascii(0x0110, "NIKON D3"),
            blob(0x0111, type::Long, 1, rgb),
            shortValue(0x0112, content.orientation),
            shortValue(0x0115, 3),
            longValue(0x0116, kNefThumbHeight),
            longValue(0x0117, sizeOf(rgb)),
            shortValue(0x011C, 1),
            subIfds({jpgFromRaw, sensorIfd}),
        });
        // The NEF is the only layout written big-endian ("MM").
        return tiff(ifd0, {.order = ByteOrder::Motorola});
    });
}

Bytes arwFile(const RawContent& content)
{
    // The filler is sized for two bytes a sample for the 14-bit data.
    const Bytes sensor = sensorFiller(std::size_t{content.sensorWidth} * content.sensorHeight * 2);
    return place(content, [&](const PreviewEntry& preview) {
        const Ifd sensorIfd = ifd({
            longValue(0x00FE, 0),
            longValue(0x0100, content.sensorWidth),
            longValue(0x0101, content.sensorHeight),
            shortValue(0x0102, 14),
            shortValue(0x0103, kUncompressed),
            shortValue(0x0106, kCfa),
            blob(0x0111, type::Long, 1, sensor),
            shortValue(0x0115, 1),
            longValue(0x0116, content.sensorHeight),
            longValue(0x0117, sizeOf(sensor)),
            entry(0x828D, type::Short, {2, 2}),
            entry(0x828E, type::Byte, {0, 1, 1, 2}),
        });
        const Ifd ifd0 = ifd({
            longValue(0x00FE, 0),
            shortValue(0x0103, kOldJpeg),
            ascii(0x010F, "SONY"),
            ascii(0x0110, "ILCE-7M3"),
            shortValue(0x0112, content.orientation),
            subIfds({sensorIfd}),
            preview(0x0201),
            longValue(0x0202, sizeOf(content.preview)),
        });
        const Ifd ifd1 =
            ifd(content.thumbnail.empty() ? std::vector<Entry>{} : thumbnailEntries(content.thumbnail));
        // The ARW uses the default Intel order with IFD0 at 8 and no CR2 header, and IFD1 follows
        // IFD0 even when it is empty.
        return tiff(ifd0.then(ifd1));
    });
}

}  // namespace lumora::fixture
