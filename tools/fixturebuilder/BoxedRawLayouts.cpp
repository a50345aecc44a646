// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoxedRawLayouts.h"

#include "RawLayouts.h"

#include <stdexcept>

namespace lumora::fixture {

namespace {

// Writes most significant byte first (shifts 24, 16, 8, 0), so 0x00010000 becomes 00 01 00 00. The
// box sizes, the CR3 headers and all RAF fields here are big-endian whatever byte order a TIFF
// inside them uses.
void put32(Bytes& to, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        to.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Big-endian like put32: 1620 (0x0654) becomes 06 54.
void put16(Bytes& to, std::uint16_t value)
{
    to.push_back(static_cast<std::uint8_t>(value >> 8));
    to.push_back(static_cast<std::uint8_t>(value));
}

// Throws on any length but four, so a mistyped type stops the build of the fixture instead of
// shifting every byte behind it.
Bytes typeBytes(std::string_view type)
{
    if (type.size() != 4)
        throw std::invalid_argument("a box type has four characters");
    return Bytes(type.begin(), type.end());
}

// A full box's head: version and three bytes of flags.
Bytes fullBoxHead(std::uint8_t version)
{
    // The flags are always zero here.
    return {version, 0, 0, 0};
}

// THMB version 0: width, height, JPEG length, four bytes unknown, the JPEG.
Bytes thumbnailBox(const Bytes& jpeg)
{
    // The payload is 16 bytes before the JPEG (4 head, 2 + 2 dimensions, 4 length, 4 zero), and
    // box() adds its own 8.
    Bytes payload = fullBoxHead(0);
    put16(payload, 160);
    put16(payload, 120);
    put32(payload, static_cast<std::uint32_t>(jpeg.size()));
    put32(payload, 0);
    return box("THMB", concat({payload, jpeg}));
}

// PRVW inside the preview uuid: an 8-byte unknown head, then version 0 with
// a constant, width, height, another constant, the JPEG length and the JPEG.
Bytes previewBox(const Bytes& jpeg)
{
    // The 8-byte head is the values 0 and 1.
    Bytes payload;
    put32(payload, 0);
    put32(payload, 1);
    Bytes prvw = fullBoxHead(0);
    put16(prvw, 1);
    put16(prvw, 1620);
    put16(prvw, 1080);
    put16(prvw, 1);
    put32(prvw, static_cast<std::uint32_t>(jpeg.size()));
    // Nesting: the uuid box holds its 16-byte type, this 8-byte head and then a whole PRVW box
    // whose payload is the 16-byte prvw head followed by the JPEG.
    return uuidBox(kCanonPreviewUuid, concat({payload, box("PRVW", concat({prvw, jpeg}))}));
}

// A movie header of version 0: times, time scale, duration, rate, volume,
// matrix and next track id, as an empty track list has them.
Bytes movieHeader()
{
    Bytes payload = fullBoxHead(0);
    put32(payload, 0);
    put32(payload, 0);
    put32(payload, 1);
    put32(payload, 0);
    // Rate 1.0 as 16.16 fixed point; the 16-bit volume below is 1.0 as 8.8, followed by 10
    // reserved zero bytes.
    put32(payload, 0x00010000);
    put16(payload, 0x0100);
    payload.resize(payload.size() + 10, 0);
    // The nine 32-bit values of the identity matrix; 0x40000000 is 1.0 in the matrix's 2.30 fixed
    // point.
    for (const std::uint32_t value : {0x00010000U, 0U, 0U, 0U, 0x00010000U, 0U, 0U, 0U, 0x40000000U})
        put32(payload, value);
    // 24 zero bytes, then 1 as the next track id.
    payload.resize(payload.size() + 24, 0);
    put32(payload, 1);
    return box("mvhd", payload);
}

}  // namespace

// The size counts the 8-byte head: a 4-byte payload gives 12. A declaredSize is written as given
// while the payload is still written in full, so the size may disagree with the bytes.
Bytes box(std::string_view type, const Bytes& payload, std::optional<std::uint32_t> declaredSize)
{
    Bytes out;
    put32(out, declaredSize.value_or(static_cast<std::uint32_t>(payload.size() + 8)));
    return concat({out, typeBytes(type), payload});
}

// The 64-bit size counts the 16-byte head: a 100-byte payload gives 116, written as high word 0
// and low word 116.
Bytes largeBox(std::string_view type, const Bytes& payload)
{
    Bytes size;
    const std::uint64_t total = payload.size() + 16;
    put32(size, static_cast<std::uint32_t>(total >> 32));
    put32(size, static_cast<std::uint32_t>(total));
    Bytes out;
    put32(out, 1);
    return concat({out, typeBytes(type), size, payload});
}

// The user type opens the payload, so the size is 8 + 16 + the payload's length.
Bytes uuidBox(const std::array<std::uint8_t, 16>& userType, const Bytes& payload)
{
    return box("uuid", concat({Bytes(userType.begin(), userType.end()), payload}));
}

// Major brand, minor version 1, then the compatible brands.
Bytes cr3FileType()
{
    Bytes payload = typeBytes("crx ");
    put32(payload, 1);
    return box("ftyp", concat({payload, typeBytes("crx "), typeBytes("isom")}));
}

// Empty CMT3 or CMT4 content is replaced by a TIFF structure with an empty IFD0, so those boxes
// are never empty; THMB is added last, and only when a thumbnail is given.
Bytes canonMetadataBox(const Cr3Content& content)
{
    Bytes boxes = concat({
        box("CNCV", bytesOf("CanonCR3_001/01.09.00/00.00.00")),
        box("CMT1", content.cmt1),
        box("CMT2", content.cmt2),
        box("CMT3", content.cmt3.empty() ? tiff(ifd({})) : content.cmt3),
        box("CMT4", content.cmt4.empty() ? tiff(ifd({})) : content.cmt4),
    });
    if (!content.thumbnail.empty())
        boxes = concat({boxes, thumbnailBox(content.thumbnail)});
    return uuidBox(kCanonMetadataUuid, boxes);
}

Bytes cr3File(const Cr3Content& content)
{
    // Order of the top level: ftyp, moov (the Canon uuid box, then mvhd), the preview uuid box
    // when there is a preview, and mdat last.
    Bytes out = concat({cr3FileType(), box("moov", concat({canonMetadataBox(content), movieHeader()}))});
    if (!content.preview.empty())
        out = concat({out, previewBox(content.preview)});
    return concat({out, box("mdat", sensorFiller(content.sensorSize))});
}

Bytes rafFile(const RafContent& content)
{
    // These 28 bytes, the 32-byte zero-padded name, "0100" and 20 zero bytes make 84, so the six
    // fields appended below start at offset 84.
    Bytes header = bytesOf("FUJIFILMCCD-RAW 0201FF383501");
    Bytes name = bytesOf(content.model);
    name.resize(32, 0);
    header = concat({header, name, bytesOf("0100"), Bytes(20, 0)});
    // Behind the JPEG, padded to 4: the RAF directory (one entry, the sensor
    // size) and the sensor data.
    const auto jpegLength = static_cast<std::uint32_t>(content.jpeg.size());
    // Rounds up to a multiple of 4: a 1001-byte JPEG ends at 148 + 1001 = 1149, and (1149 + 3) / 4
    // * 4 = 1152.
    const std::uint32_t directoryOffset = (kRafJpegOffset + jpegLength + 3) / 4 * 4;
    Bytes directory;
    // An entry count of 1, then one entry: its 16-bit id, its length 4 and two 16-bit values, 12
    // bytes in all.
    put32(directory, 1);
    put16(directory, 0x0100);
    put16(directory, 4);
    put16(directory, 128);
    put16(directory, 256);
    const auto directoryLength = static_cast<std::uint32_t>(directory.size());
    const std::uint32_t sensorOffset = directoryOffset + directoryLength;
    put32(header, kRafJpegOffset);
    put32(header, jpegLength);
    put32(header, directoryOffset);
    put32(header, directoryLength);
    put32(header, sensorOffset);
    put32(header, static_cast<std::uint32_t>(content.sensorSize));
    // The six fields end at 108; the zero padding up to 148 puts the JPEG exactly at
    // kRafJpegOffset.
    header.resize(kRafJpegOffset, 0);
    Bytes out = concat({header, content.jpeg});
    // Zero-fills the 0 to 3 bytes between the JPEG's end and the rounded directory offset.
    out.resize(directoryOffset, 0);
    return concat({out, directory, sensorFiller(content.sensorSize)});
}

}  // namespace lumora::fixture
