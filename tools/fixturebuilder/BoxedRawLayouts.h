// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two RAW formats that wrap their EXIF in structures of their own, laid
// out as published, with filler for the sensor data:
//
//   cr3File   ISO base media boxes: "ftyp" brand "crx "; "moov" holding
//             Canon's uuid box 85c0b687-820f-11e0-8111-f4ce462b6a48 with
//             CNCV, CMT1 (a TIFF structure, IFD0), CMT2 (a TIFF structure
//             whose IFD0 is the EXIF IFD), CMT3 (maker notes), CMT4 (GPS)
//             and THMB (the 160 x 120 thumbnail), then "mvhd"; a top-level
//             uuid box with the preview (PRVW); "mdat" with the sensor data
//   rafFile   "FUJIFILMCCD-RAW 0201", camera id and name, a header of 148
//             bytes whose field at 84 points at a whole JPEG (the camera's
//             EXIF inside its APP1), then the RAF directory and the sensor
//             data, all big-endian
//
// box() makes any box, with a size of the caller's to make broken files.

#include "FixtureBuilder.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumora::fixture {

// A box: 32-bit size (the payload's and the 8-byte head's, unless declaredSize
// says otherwise), four-character type, payload.
Bytes box(std::string_view type, const Bytes& payload, std::optional<std::uint32_t> declaredSize = {});
// A box with a 64-bit size (size field 1, the size behind the type).
Bytes largeBox(std::string_view type, const Bytes& payload);
Bytes uuidBox(const std::array<std::uint8_t, 16>& userType, const Bytes& payload);

inline constexpr std::array<std::uint8_t, 16> kCanonMetadataUuid = {
    0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0, 0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};
inline constexpr std::array<std::uint8_t, 16> kCanonPreviewUuid = {
    0xea, 0xf4, 0x2b, 0x5e, 0x1c, 0x98, 0x4b, 0x88, 0xb9, 0xfb, 0xb7, 0xdc, 0x40, 0x6e, 0x4d, 0x16};

struct Cr3Content {
    Bytes cmt1;       // a TIFF structure: IFD0 with make, model, orientation
    Bytes cmt2;       // a TIFF structure: the EXIF IFD as its IFD0
    Bytes cmt3;       // the maker notes; empty for an empty IFD
    Bytes cmt4;       // the GPS IFD as a TIFF structure; empty for an empty IFD
    Bytes thumbnail;  // a 160 x 120 JPEG for THMB; empty for no THMB
    Bytes preview;    // a JPEG for PRVW; empty for no preview box
    std::size_t sensorSize = 4096;
};

// "ftyp" of a CR3.
Bytes cr3FileType();
// Canon's uuid box with the metadata boxes: the part of moov the reader looks in.
Bytes canonMetadataBox(const Cr3Content& content);
Bytes cr3File(const Cr3Content& content);

struct RafContent {
    std::string model = "X-T3";  // the camera name in the header
    Bytes jpeg;                  // the embedded JPEG, EXIF and all
    std::size_t sensorSize = 4096;
};

Bytes rafFile(const RafContent& content);
// Where rafFile puts the JPEG: behind the header, at a multiple of 4.
inline constexpr std::uint32_t kRafJpegOffset = 148;

}  // namespace lumora::fixture
