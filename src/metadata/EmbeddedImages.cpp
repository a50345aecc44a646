// SPDX-License-Identifier: GPL-3.0-or-later
#include "EmbeddedImages.h"

#include "ByteCursor.h"
#include "ExifError.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace lumora {

namespace {

// Limits against damaged or hostile files. A NEF, the deepest of the
// layouts, has IFD0 with two SubIFDs and an EXIF IFD; a DNG keeps at most a
// few previews. A JPEG preview has its frame header behind a handful of
// segments (JFIF, EXIF, tables).
constexpr int kMaxDepth = 4;
constexpr std::size_t kMaxIfds = 64;
constexpr int kMaxEntries = 10000;
constexpr std::uint32_t kMaxSubIfds = 16;
constexpr std::uint32_t kMaxStrips = 4096;
constexpr int kMaxJpegSegments = 64;

// The directories of a RAW file lie apart, some behind megabytes of sensor
// data, and are a few hundred bytes each: small reads keep the walk's bytes
// far below the preview's.
constexpr std::size_t kWalkWindow = 4096;

namespace tag {
constexpr std::uint16_t NewSubFileType = 0x00FE;
constexpr std::uint16_t ImageWidth = 0x0100;
constexpr std::uint16_t ImageLength = 0x0101;
constexpr std::uint16_t BitsPerSample = 0x0102;
constexpr std::uint16_t Compression = 0x0103;
constexpr std::uint16_t Photometric = 0x0106;
constexpr std::uint16_t StripOffsets = 0x0111;
constexpr std::uint16_t Orientation = 0x0112;
constexpr std::uint16_t SamplesPerPixel = 0x0115;
constexpr std::uint16_t StripByteCounts = 0x0117;
constexpr std::uint16_t PlanarConfiguration = 0x011C;
constexpr std::uint16_t SubIfds = 0x014A;
constexpr std::uint16_t JpegOffset = 0x0201;
constexpr std::uint16_t JpegLength = 0x0202;
constexpr std::uint16_t DngVersion = 0xC612;
}  // namespace tag

// Compression: 1 none, 6 old-style JPEG (CR2, ARW), 7 JPEG (DNG).
// Photometric: 2 RGB; 32803 colour filter array and 34892 linear raw are
// sensor data, never a preview.
constexpr std::uint32_t kUncompressed = 1;
constexpr std::uint32_t kRgb = 2;
constexpr std::uint32_t kCfa = 32803;
constexpr std::uint32_t kLinearRaw = 34892;

// One 12-byte entry: tag, type, count, and the value field, which holds the
// values when they fit in 4 bytes and else their offset.
struct Field {
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::int64_t values = 0;  // file position of the first value
};

std::size_t typeSize(std::uint16_t type)
{
    switch (type) {
        case 1:  // BYTE
            return 1;
        case 3:  // SHORT
            return 2;
        case 4:   // LONG
        case 13:  // IFD
            return 4;
        default:
            return 0;
    }
}

// What one IFD says about the picture it describes.
struct Directory {
    std::uint32_t newSubFileType = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerSample = 0;
    std::uint32_t compression = 0;
    std::uint32_t photometric = 0;
    std::uint32_t samplesPerPixel = 1;
    std::uint32_t planar = 1;
    std::optional<Field> stripOffsets;
    std::optional<Field> stripByteCounts;
    std::optional<std::uint32_t> jpegOffset;
    std::optional<std::uint32_t> jpegLength;
    std::optional<Field> subIfds;
};

class Walk {
public:
    Walk(ByteCursor& in, bool bigEndian) : in_(in), big_(bigEndian) {}

    EmbeddedImages result;

    // The IFD at position and every IFD chained behind it.
    void chain(std::uint32_t position, int depth)
    {
        while (position != 0) {
            const auto next = ifd(position, depth);
            if (!next)
                return;
            position = *next;
        }
    }

private:
    // Reads one IFD, notes its picture and walks its SubIFDs; the offset of
    // the next IFD, nothing when the walk ends here.
    std::optional<std::uint32_t> ifd(std::uint32_t position, int depth)
    {
        if (depth > kMaxDepth || visited_.size() >= kMaxIfds ||
            std::find(visited_.begin(), visited_.end(), position) != visited_.end())
            return std::nullopt;
        const bool first = visited_.empty();
        visited_.push_back(position);

        const auto countBytes = in_.tryView(position, 2);
        if (countBytes.empty())
            return damaged();
        const std::uint16_t count = get16(countBytes.data(), big_);
        Directory dir;
        for (std::uint16_t i = 0; i < count; ++i) {
            if (entriesLeft_-- == 0)
                return damaged();
            const std::int64_t at = std::int64_t{position} + 2 + 12 * std::int64_t{i};
            const auto raw = in_.tryView(at, 12);
            if (raw.empty())
                return damaged();
            Field field{get16(raw.data() + 2, big_), get32(raw.data() + 4, big_), at + 8};
            if (std::uint64_t{field.count} * typeSize(field.type) > 4)
                field.values = get32(raw.data() + 8, big_);
            take(get16(raw.data(), big_), field, dir, first);
        }
        note(dir);
        if (dir.subIfds) {
            const std::uint32_t n = std::min(dir.subIfds->count, kMaxSubIfds);
            for (std::uint32_t i = 0; i < n; ++i)
                if (const auto child = number(*dir.subIfds, i))
                    chain(*child, depth + 1);
        }
        const auto next = in_.tryView(std::int64_t{position} + 2 + 12 * std::int64_t{count}, 4);
        if (next.empty())
            return damaged();
        return get32(next.data(), big_);
    }

    std::nullopt_t damaged()
    {
        result.damaged = true;
        return std::nullopt;
    }

    void take(std::uint16_t t, const Field& field, Directory& dir, bool first)
    {
        const auto value = [&] { return number(field, 0).value_or(0); };
        switch (t) {
            case tag::NewSubFileType:
                dir.newSubFileType = value();
                break;
            case tag::ImageWidth:
                dir.width = value();
                break;
            case tag::ImageLength:
                dir.height = value();
                break;
            case tag::BitsPerSample:
                dir.bitsPerSample = value();
                break;
            case tag::Compression:
                dir.compression = value();
                break;
            case tag::Photometric:
                dir.photometric = value();
                break;
            case tag::SamplesPerPixel:
                dir.samplesPerPixel = value();
                break;
            case tag::PlanarConfiguration:
                dir.planar = value();
                break;
            case tag::StripOffsets:
                dir.stripOffsets = field;
                break;
            case tag::StripByteCounts:
                dir.stripByteCounts = field;
                break;
            case tag::JpegOffset:
                dir.jpegOffset = value();
                break;
            case tag::JpegLength:
                dir.jpegLength = value();
                break;
            case tag::SubIfds:
                dir.subIfds = field;
                break;
            case tag::DngVersion:
                if (first)
                    dng_ = true;
                break;
            case tag::Orientation:
                if (first && value() >= 1 && value() <= 8)
                    result.orientation = static_cast<int>(value());
                break;
            default:
                break;
        }
    }

    // Value i of a BYTE, SHORT, LONG or IFD field; nothing when it lies
    // outside the file.
    std::optional<std::uint32_t> number(const Field& field, std::uint32_t i)
    {
        const std::size_t size = typeSize(field.type);
        if (size == 0 || i >= field.count)
            return std::nullopt;
        const auto bytes =
            in_.tryView(field.values + std::int64_t{i} * static_cast<std::int64_t>(size), size);
        if (bytes.empty())
            return std::nullopt;
        if (size == 1)
            return bytes[0];
        return size == 2 ? get16(bytes.data(), big_) : get32(bytes.data(), big_);
    }

    void note(const Directory& dir)
    {
        if (dir.jpegOffset && dir.jpegLength)
            add(jpeg(*dir.jpegOffset, *dir.jpegLength));
        if (!dir.stripOffsets || !dir.stripByteCounts)
            return;
        // A DNG marks each preview as a reduced-resolution picture; the
        // full-resolution ones are sensor data, also when JPEG-compressed.
        if (dng_ && (dir.newSubFileType & 1) == 0)
            return;
        if (dir.photometric == kCfa || dir.photometric == kLinearRaw)
            return;
        const bool jpegCompressed = dir.compression == 6 || dir.compression == 7;
        const bool rgb = dir.compression == kUncompressed && dir.photometric == kRgb;
        if (!jpegCompressed && !rgb)
            return;
        EmbeddedImage image = strips(dir);
        if (image.fault == EmbeddedFault::None) {
            if (jpegCompressed) {
                image = jpeg(image.offset, image.length);
            } else {
                image.kind = EmbeddedKind::Rgb8;
                image.width = dir.width;
                image.height = dir.height;
                check(image, dir);
            }
        }
        add(image);
    }

    void add(const EmbeddedImage& image)
    {
        // CR2 and ARW name some pictures twice (strips and JPEG tags).
        const auto same = [&](const EmbeddedImage& other) {
            return other.offset == image.offset && other.length == image.length;
        };
        if (std::none_of(result.images.begin(), result.images.end(), same))
            result.images.push_back(image);
    }

    // The strips of a picture, which must follow each other without a gap
    // to be one picture in the file.
    EmbeddedImage strips(const Directory& dir)
    {
        EmbeddedImage image;
        const std::uint32_t n = dir.stripOffsets->count;
        if (n == 0 || n > kMaxStrips || dir.stripByteCounts->count != n) {
            image.fault = EmbeddedFault::NotAnImage;
            return image;
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            const auto offset = number(*dir.stripOffsets, i);
            const auto length = number(*dir.stripByteCounts, i);
            if (!offset || !length || (i > 0 && *offset != image.offset + image.length)) {
                image.fault = EmbeddedFault::NotAnImage;
                return image;
            }
            if (i == 0)
                image.offset = *offset;
            image.length += *length;
        }
        return image;
    }

    EmbeddedFault placement(std::uint64_t offset, std::uint64_t length) const
    {
        if (length == 0)
            return EmbeddedFault::Empty;
        const auto size = static_cast<std::uint64_t>(in_.size());
        if (offset > size || length > size - offset)
            return EmbeddedFault::PastEnd;
        return EmbeddedFault::None;
    }

    void check(EmbeddedImage& image, const Directory& dir) const
    {
        image.fault = placement(image.offset, image.length);
        if (image.fault != EmbeddedFault::None)
            return;
        const bool layout = dir.bitsPerSample == 8 && dir.samplesPerPixel == 3 && dir.planar == 1;
        if (!layout || image.width == 0 || image.height == 0 ||
            std::uint64_t{image.width} * image.height * 3 != image.length)
            image.fault = EmbeddedFault::NotAnImage;
    }

    // A JPEG at offset: SOI, then segments (marker, 16-bit length) up to the
    // frame header, whose height and width are the picture's size. A
    // lossless frame (SOF3) is sensor data, as in a CR2's last IFD.
    EmbeddedImage jpeg(std::uint64_t offset, std::uint64_t length)
    {
        EmbeddedImage image;
        image.offset = offset;
        image.length = length;
        image.fault = placement(offset, length);
        if (image.fault != EmbeddedFault::None)
            return image;
        image.fault = EmbeddedFault::NotAnImage;
        const auto start = static_cast<std::int64_t>(offset);
        const auto end = static_cast<std::int64_t>(offset + length);
        const auto soi = in_.tryView(start, 2);
        if (soi.empty() || soi[0] != 0xFF || soi[1] != 0xD8)
            return image;
        std::int64_t at = start + 2;
        for (int i = 0; i < kMaxJpegSegments && at <= end - 9; ++i) {
            const auto head = in_.tryView(at, 9);
            if (head.empty() || head[0] != 0xFF)
                return image;
            const std::uint8_t marker = head[1];
            if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
                image.height = get16(head.data() + 5, true);
                image.width = get16(head.data() + 7, true);
                if (image.width != 0 && image.height != 0)
                    image.fault = EmbeddedFault::None;
                return image;
            }
            const bool otherFrame =
                marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (otherFrame || marker == 0xDA)
                return image;
            at += 2 + get16(head.data() + 2, true);
        }
        return image;
    }

    ByteCursor& in_;
    bool big_;
    bool dng_ = false;
    std::vector<std::uint32_t> visited_;
    int entriesLeft_ = kMaxEntries;
};

}  // namespace

bool IsTiffHeader(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 8)
        return false;
    if (bytes[0] == 'I' && bytes[1] == 'I')
        return bytes[2] == 42 && bytes[3] == 0;
    if (bytes[0] == 'M' && bytes[1] == 'M')
        return bytes[2] == 0 && bytes[3] == 42;
    return false;
}

EmbeddedImages FindEmbeddedImages(const std::string& path)
{
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(path, ignored);
    if (!std::filesystem::exists(status))
        throw ExifError(ExifError::Kind::Open, "Die Datei ist nicht vorhanden.");
    const std::filesystem::file_type type = status.type();
    std::vector<std::uint8_t> window;
    ByteCursor in(path, type, window, kWalkWindow);
    const auto header = in.tryView(0, 8);
    if (!IsTiffHeader(header.data(), header.size()))
        throw ExifError(ExifError::Kind::Read, "Die Datei hat keinen TIFF-Kopf.", 0);
    const bool big = header[0] == 'M';
    Walk walk(in, big);
    walk.chain(get32(header.data() + 4, big), 0);
    return std::move(walk.result);
}

}  // namespace lumora
