// SPDX-License-Identifier: GPL-3.0-or-later
// The two RAW formats whose EXIF does not stand at the start of the file:
// Fujifilm's RAF (a header of its own, then a whole JPEG) and Canon's CR3
// (ISO base media boxes). Both carry ordinary TIFF structures, so the walk
// only finds them and hands them to the same TIFF reader JPEGs and CR2s go
// through.
//
// Why not LibRaw, which the previews use for these formats: what LibRaw
// hands out (imgdata.other) is already converted — the capture time as a
// time_t through the local time zone, the exposure time as a float — so the
// texts the lists show ("1/250", the date as the camera stored it) cannot be
// had from it; its EXIF callback passes tag by tag through LibRaw's own
// stream and would need our value readers written a second time against it.
// It also refuses a file whose sensor data it does not know (a new camera
// model) although the metadata lies where it always does, it cannot help the
// date rewrite, and it would pull a C library into the lowest layer and into
// the fuzzer build. The boxes and the RAF header are a few fixed fields; the
// byte cursor checks every read of them.
#include "ByteCursor.h"
#include "LogFormat.h"
#include "exifvelden.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

namespace lumora {

namespace {

// RAF, big-endian throughout:
//   0    "FUJIFILMCCD-RAW " and a version
//   84   offset of the embedded JPEG (SOI, APP1 EXIF, ... as from the camera)
//   88   its length
//   92   the RAF directory, the sensor data's header and the sensor data
constexpr std::string_view kRafMagic = "FUJIFILMCCD-RAW ";
constexpr std::int64_t kRafJpegPointer = 84;

// ISO base media file format (ISO/IEC 14496-12), as CR3 uses it:
//   box   size (u32, counting the 8-byte head), type (four characters);
//         size 1: a u64 size follows the type; size 0: the box runs to the
//         end of the file (allowed for the last top-level box only)
//   uuid  a box whose type "uuid" is followed by a 16-byte user type
// A CR3 begins with "ftyp" of brand "crx ". Its metadata lies in moov, in
// the uuid box 85c0b687-820f-11e0-8111-f4ce462b6a48:
//   CMT1  a TIFF structure whose IFD0 holds make, model and orientation
//   CMT2  a TIFF structure whose IFD0 is the EXIF IFD (dates, exposure, ...)
//   CMT3  the maker notes, CMT4 the GPS IFD (not used here)
//   THMB  version (1), flags (3), width (2), height (2), JPEG length (4),
//         in version 0 four more bytes, then the 160 x 120 JPEG thumbnail
constexpr std::string_view kCr3Brand = "ftypcrx ";
constexpr std::array<std::uint8_t, 16> kCanonUuid = {0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0,
                                                     0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};

// A CR3 has about six top-level boxes, five or six in moov and eight in the
// Canon box; the cap keeps a file of millions of empty boxes from being
// walked box by box.
constexpr int kMaxBoxesPerLevel = 64;

struct Box {
    std::string_view type;  // points into the walk's buffer: valid while the box is visited
    std::int64_t payload = 0;
    std::int64_t end = 0;
};

// The box at `at` inside a parent ending at `end`, or nothing when its head
// or its size does not fit there. A damaged box ends the walk of its level:
// the boxes behind it cannot be found without its size.
std::optional<Box> boxAt(ByteCursor& in, std::int64_t at, std::int64_t end, bool topLevel, std::uint8_t* type)
{
    if (end - at < 8)
        return std::nullopt;
    const auto head = in.tryView(at, 8);
    if (head.empty())
        return std::nullopt;
    std::copy(head.begin() + 4, head.end(), type);
    std::uint64_t size = get32(head.data(), true);
    std::int64_t headLength = 8;
    if (size == 1) {
        const auto large = in.tryView(at + 8, 8);
        if (large.empty() || end - at < 16)
            return std::nullopt;
        size = std::uint64_t{get32(large.data(), true)} << 32 | get32(large.data() + 4, true);
        headLength = 16;
    } else if (size == 0) {
        if (!topLevel)
            return std::nullopt;
        size = static_cast<std::uint64_t>(end - at);
    }
    if (size < static_cast<std::uint64_t>(headLength) || size > static_cast<std::uint64_t>(end - at))
        return std::nullopt;
    return Box{std::string_view(reinterpret_cast<const char*>(type), 4), at + headLength,
               at + static_cast<std::int64_t>(size)};
}

// Calls visit for each box from `from` to `end`, in order, until a damaged
// one; false when one was damaged.
template <typename Visit>
bool forEachBox(ByteCursor& in, std::int64_t from, std::int64_t end, bool topLevel, Visit visit)
{
    std::uint8_t type[4];
    int boxes = 0;
    for (std::int64_t at = from; at < end; ++boxes) {
        if (boxes == kMaxBoxesPerLevel)
            return false;
        const auto box = boxAt(in, at, end, topLevel, type);
        if (!box)
            return false;
        visit(*box);
        at = box->end;
    }
    return true;
}

}  // namespace

bool TExif::readRawContainer(std::span<const std::uint8_t> head)
{
    const auto startsWith = [head](std::size_t at, std::string_view text) {
        return head.size() >= at + text.size() &&
               std::memcmp(head.data() + at, text.data(), text.size()) == 0;
    };
    if (startsWith(0, kRafMagic)) {
        readRafHeader();
        return true;
    }
    if (startsWith(4, kCr3Brand)) {
        readCr3Boxes();
        return true;
    }
    return false;
}

void TExif::readRafHeader()
{
    trace("RAF-Header gelesen");
    const auto pointer = in_->tryView(kRafJpegPointer, 8);
    if (pointer.empty()) {
        trace("RAF-Header zu kurz");
        return;
    }
    const std::int64_t jpegStart = get32(pointer.data(), true);
    const std::int64_t jpegLength = get32(pointer.data() + 4, true);
    if (tracing())
        trace({"RAF JPEG Offset: ", jpegStart, "  Length: ", jpegLength});
    const auto soi = in_->tryView(jpegStart, 2);
    if (jpegLength < 2 || jpegLength > in_->size() - jpegStart || soi.empty() || soi[0] != 0xFF ||
        soi[1] != 0xD8) {
        trace("RAF ohne lesbares JPEG");
        return;
    }
    readJpegSegments(jpegStart);
}

void TExif::readCr3Boxes()
{
    trace("CR3-Boxen werden gelesen");
    const auto damaged = [this](std::string_view where) {
        if (tracing())
            trace({"Box beschädigt in ", where, ", Rest übersprungen"});
    };
    const bool whole = forEachBox(*in_, 0, in_->size(), true, [&](const Box& moov) {
        if (moov.type != "moov")
            return;
        if (!forEachBox(*in_, moov.payload, moov.end, false, [&](const Box& uuid) {
                if (uuid.type != "uuid")
                    return;
                const auto userType = in_->tryView(uuid.payload, kCanonUuid.size());
                if (userType.size() != kCanonUuid.size() ||
                    !std::equal(userType.begin(), userType.end(), kCanonUuid.begin()))
                    return;
                const std::int64_t from = uuid.payload + static_cast<std::int64_t>(kCanonUuid.size());
                if (!forEachBox(*in_, from, uuid.end, false,
                                [&](const Box& box) { readCanonBox(box.type, box.payload, box.end); }))
                    damaged("uuid");
            }))
            damaged("moov");
    });
    if (!whole)
        damaged("Datei");
}

void TExif::readCanonBox(std::string_view type, std::int64_t payload, std::int64_t end)
{
    if (tracing())
        trace({"Box ", type, " Offset: ", payload, "  Length: ", end - payload});
    if (type == "CMT1" || type == "CMT2") {
        ReadTiffHeader(payload);
    } else if (type == "THMB") {
        const auto head = in_->tryView(payload, 12);
        if (head.empty())
            return;
        const std::int64_t jpegStart = payload + (head[0] == 0 ? 16 : 12);
        ThumbOffset = static_cast<std::uint64_t>(jpegStart);
        ThumbLength = get32(head.data() + 8, true);
        if (jpegStart > end || static_cast<std::int64_t>(ThumbLength) > end - jpegStart)
            ThumbOffset = ThumbLength = 0;
    }
}

}  // namespace lumora
