// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pictures a TIFF-based RAW file carries beside its sensor data: the
// camera's JPEG previews and small RGB thumbnails. Cameras put them in
// different places of one structure, and the walk looks in all of them:
//
//   CR2   IFD0 StripOffsets (JPEG, full size), IFD1 JPEGInterchangeFormat
//         (160 x 120), IFD3 the sensor data as lossless JPEG
//   NEF   IFD0 an RGB strip (160 x 120), SubIFD JPEGInterchangeFormat (full
//         size), another SubIFD the sensor data
//   ARW   IFD0 JPEGInterchangeFormat (about 1600 wide), IFD1 a small JPEG,
//         SubIFD the sensor data
//   DNG   IFD0 an RGB thumbnail, SubIFDs the sensor data and JPEG previews
//         (NewSubFileType 1)
//
// Only where each picture lies is found, and the few bytes that tell a JPEG's
// size; the pictures themselves are left for the caller to read, so a 25 MB
// file costs the reads of its directories and nothing more.

#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

enum class EmbeddedKind {
    Jpeg,  // a baseline or progressive JPEG, as it stands in the file
    Rgb8,  // uncompressed RGB, 8 bits a sample, rows one after the other
};

// Why a picture the directories name cannot be shown.
enum class EmbeddedFault {
    None,
    Empty,       // its length is 0
    PastEnd,     // it does not lie wholly inside the file (cut off, or a wrong offset)
    NotAnImage,  // its bytes are not a JPEG a viewer decodes, or its size does not fit
};

struct EmbeddedImage {
    EmbeddedKind kind = EmbeddedKind::Jpeg;
    EmbeddedFault fault = EmbeddedFault::None;
    std::uint64_t offset = 0;  // file position
    std::uint64_t length = 0;
    std::uint32_t width = 0;  // from the JPEG's frame header, or the directory for RGB
    std::uint32_t height = 0;
};

struct EmbeddedImages {
    std::vector<EmbeddedImage> images;  // in the order the walk met them
    int orientation = 1;                // IFD0's EXIF orientation, 1 when missing or out of 1..8
    bool damaged = false;               // a directory could not be read whole
};

// True for the 8 bytes of a classic TIFF header ("II" 42 or "MM" 42), as
// CR2, NEF, ARW, DNG, PEF and SRW files begin.
bool IsTiffHeader(const std::uint8_t* bytes, std::size_t size);

// Walks the file's directories. Throws ExifError (Open) when the file is
// missing or cannot be opened and (Read) when it has no TIFF header; a damaged directory ends
// only its own branch of the walk and sets damaged.
EmbeddedImages FindEmbeddedImages(const std::string& path);

}  // namespace lumora
