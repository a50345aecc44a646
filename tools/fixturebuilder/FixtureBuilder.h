// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Builds JPEG and TIFF files byte by byte for tests, with helpers named after
// the parts of the formats:
//
//     auto exif = tiff(ifd({ascii(0x010F, "Canon"), subIfd(0x8769, ifd({
//                               ascii(0x9003, "2019:05:04 13:22:10")}))})
//                          .then(ifd(thumbnailEntries(smallJpeg()))),
//                      {.order = ByteOrder::Motorola});
//     writeFile(path, jpeg({app1Exif(exif), app1Xmp(xmpPacket({.rating = "4"}))}));
//
// Offsets are laid out automatically; the raw helpers put any value into a
// field, to make broken files.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumora {

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

enum class ByteOrder { Intel, Motorola };

namespace type {
inline constexpr std::uint16_t Byte = 1;
inline constexpr std::uint16_t Ascii = 2;
inline constexpr std::uint16_t Short = 3;
inline constexpr std::uint16_t Long = 4;
inline constexpr std::uint16_t Rational = 5;
inline constexpr std::uint16_t Undefined = 7;
inline constexpr std::uint16_t SLong = 9;
inline constexpr std::uint16_t SRational = 10;
inline constexpr std::uint16_t Float = 11;
}  // namespace type

struct Ifd;

struct Entry {
    enum class Kind {
        Numbers,   // numbers of the entry's type, inline when they fit in 4 bytes
        Verbatim,  // bytes as they stand (ASCII, UNDEFINED), inline when they fit
        Raw,       // the value field given as a 32-bit number in file order
        SubIfd,    // the offset of a child IFD
        SubIfds,   // the offsets of several child IFDs (TIFF SubIFDs), inline when one
        Blob,      // the offset of bytes placed elsewhere in the file
    };
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    Kind kind = Kind::Numbers;
    std::vector<std::uint32_t> numbers;  // rationals as numerator, denominator pairs
    Bytes bytes;
    std::uint32_t rawValue = 0;
    std::shared_ptr<Ifd> child;
    std::vector<std::shared_ptr<Ifd>> children;
};

struct Ifd {
    std::vector<Entry> entries;
    std::shared_ptr<Ifd> next;
    std::optional<std::uint32_t> nextOffset;  // force the next-IFD link (cycles, garbage)

    Ifd then(Ifd following) const;
    Ifd withNextOffset(std::uint32_t offset) const;
};

// Entries. `ascii` writes the text and zero bytes up to count (default: the
// text and one zero byte).
Entry entry(std::uint16_t tag, std::uint16_t type, std::vector<std::uint32_t> numbers);
Entry ascii(std::uint16_t tag, const std::string& text, std::optional<std::uint32_t> count = {});
Entry byteValue(std::uint16_t tag, std::uint8_t value);
Entry shortValue(std::uint16_t tag, std::uint16_t value);
Entry longValue(std::uint16_t tag, std::uint32_t value);
Entry rational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator);
Entry srational(std::uint16_t tag, std::int32_t numerator, std::int32_t denominator);
Entry undefined(std::uint16_t tag, const Bytes& data);
Entry raw(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t valueField);
Entry subIfd(std::uint16_t tag, Ifd child);
// The SubIFDs tag (0x014A) as RAW files use it: one LONG offset per child.
Entry subIfds(const std::vector<Ifd>& children);
Entry blob(std::uint16_t tag, std::uint16_t type, std::uint32_t count, const Bytes& data);
// 0x0201 pointing at the bytes (placed in the file) and 0x0202 with their length.
std::vector<Entry> thumbnailEntries(const Bytes& jpeg);

Ifd ifd(std::vector<Entry> entries);
Ifd ifd(std::vector<Entry> entries, const std::vector<Entry>& more);

struct TiffOptions {
    ByteOrder order = ByteOrder::Intel;
    std::uint32_t ifd0Offset = 8;  // from the start of the header
    bool cr2Header = false;        // 16-byte header "II" 42 16 "CR" 2 0 + RAW IFD offset
};

// A TIFF structure: header, IFD0 and everything reachable from it. Value
// offsets count from the header's first byte.
Bytes tiff(const Ifd& ifd0, const TiffOptions& options = {});

// JPEG parts. `jpeg` puts SOI in front and a small decodable 8x8 grey image
// behind (its quantisation table ends the metadata walk).
Bytes segment(std::uint8_t marker, const Bytes& payload);
Bytes exifPayload(const Bytes& tiffBytes);
Bytes app1Exif(const Bytes& tiffBytes);
Bytes app1Xmp(const std::string& packet);
Bytes app13(const std::vector<Bytes>& resources);
Bytes photoshopResource(std::uint16_t id, const Bytes& data, const std::string& name = {});
Bytes iptcDataset(std::uint8_t record, std::uint8_t dataset, const Bytes& data);
// IPTC keywords (2:25) one after the other, optionally ended by a 2:242 dataset.
Bytes iptcKeywords(const std::vector<std::string>& keywords, bool end242 = false);
Bytes jpeg(const std::vector<Bytes>& segments);
Bytes quantisationTable();
Bytes smallJpeg();  // a complete 8x8 grey baseline JPEG, 178 bytes

struct XmpContent {
    std::optional<std::string> rating = {};  // the attribute value, e.g. "4" or "-1"
    std::vector<std::string> subjects = {};
    std::vector<std::string> hierarchicalSubjects = {};
    std::optional<std::string> creator = {};
};
std::string xmpPacket(const XmpContent& content);

Bytes bytesOf(const std::string& text);
Bytes concat(std::initializer_list<Bytes> parts);
void writeFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes readFile(const std::filesystem::path& path);
// The first half of a good file, as a card cut off mid-write leaves it.
Bytes firstHalf(const Bytes& bytes);

}  // namespace fixture

}  // namespace lumora
