// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// RAW files laid out as three camera makers publish them, with the sensor
// data replaced by filler of the size asked for. The pictures inside are the
// caller's (real JPEGs); only where they go is the maker's:
//
//   cr2File   "II" 42, IFD0 at 16, "CR" 2 0: IFD0 the preview as one JPEG
//             strip, IFD1 the thumbnail (JPEGInterchangeFormat), the last
//             IFD the sensor data as a lossless JPEG (CR2Slice)
//   nefFile   "MM" 42: IFD0 a 160 x 120 RGB strip and SubIFDs with the
//             preview (JPEGInterchangeFormat, "JpgFromRaw") and the sensor
//             data (uncompressed colour filter array)
//   arwFile   "II" 42: IFD0 the preview (JPEGInterchangeFormat) and a SubIFD
//             with the sensor data, IFD1 the thumbnail
//
// The previews come after the directories and before the sensor data, as
// cameras write them, unless previewLast puts the preview at the very end.

#include "FixtureBuilder.h"

namespace lumora::fixture {

struct RawContent {
    Bytes preview;                  // a JPEG
    Bytes thumbnail;                // a small JPEG; CR2 and ARW only, empty for none
    std::uint16_t orientation = 1;  // EXIF orientation in IFD0
    std::uint32_t sensorWidth = 256;
    std::uint32_t sensorHeight = 128;
    bool previewLast = false;
};

Bytes cr2File(const RawContent& content);
Bytes nefFile(const RawContent& content);
Bytes arwFile(const RawContent& content);

// The RGB picture of a NEF's IFD0: 160 x 120, three bytes a pixel.
inline constexpr std::uint32_t kNefThumbWidth = 160;
inline constexpr std::uint32_t kNefThumbHeight = 120;
Bytes nefRgbThumbnail();

// Width and height from a JPEG's frame header (SOF0 or SOF2); 0 x 0 when it
// has none.
struct PixelSize {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};
PixelSize jpegFrameSize(const Bytes& jpeg);

// Bytes that stand in for sensor data: noise-like, so that nothing in them
// looks like a structure by chance.
Bytes sensorFiller(std::size_t size);

// What cr2File puts where its sensor data begins: the frame header of a
// lossless JPEG (SOF3) of the sensor size, then filler.
Bytes losslessJpegSensor(std::uint32_t width, std::uint32_t height, std::size_t size);

}  // namespace lumora::fixture
