// SPDX-License-Identifier: GPL-3.0-or-later
#include "exifvelden.h"

#include "ByteCursor.h"
#include "LogFormat.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <optional>
#include <utility>

namespace lumora {

namespace {

// Limits against damaged or hostile files. Real cameras stay far below them:
// a CR2 has five IFDs nested two deep and about a hundred entries in all, and
// a JPEG has a handful of segments before its first quantisation table.
constexpr int kMaxIfdDepth = 16;
constexpr std::size_t kMaxIfds = 64;
constexpr int kMaxEntries = 10000;
constexpr int kMaxSegments = 4096;

const std::string kSeparator = " " + std::string(87, '-');

// One look at the file answers both whether it exists and whether the cursor
// may open it.
std::optional<std::filesystem::file_type> existingFileType(const std::string& fileName)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(fileName, ec);
    if (!std::filesystem::exists(status))
        return std::nullopt;
    return status.type();
}

}  // namespace

TExif::TExif()
{
    ClearFields();
}

void TExif::ClearFields()
{
    Make.clear();
    Model.clear();
    Orientation = 0;
    OrientationDesc.clear();
    DateTimeOriginal.clear();
    SubSecTimeOriginal.clear();
    Software.clear();
    Exposure.clear();
    ExposureDez = 0.0;
    Fstops.clear();
    ShutterSpeed.clear();
    Aperture.clear();
    MaxAperture.clear();
    PixelXDimension = 0;
    PixelYDimension = 0;
    FlashDesc.clear();
    ISO = 0;
    FocalLength = 0;
    Lens.clear();
    ThumbOffset = 0;
    ThumbLength = 0;
    Thumbnail = {};
    ThumbValid = false;
    Keywords.clear();
    Keyword.clear();
    HierarchicalSubject.clear();
    Rating = '0';
    Motorola = false;
    FileSize = 0;
}

std::vector<std::uint8_t> TExif::TakeThumbnail()
{
    return std::exchange(Thumbnail, {});
}

void TExif::trace(std::string_view line)
{
    if (!log_)
        return;
    line_.assign(line);
    writeLine();
}

void TExif::trace(std::initializer_list<LogPart> parts)
{
    if (!log_)
        return;
    line_.clear();
    for (const LogPart& part : parts)
        part.appendTo(line_);
    writeLine();
}

void TExif::writeLine()
{
    line_.append("\r\n");
    log_->write(line_);
}

template <typename SetUp>
bool TExif::walk(const std::string& fileName, SetUp setUp)
{
    const auto type = existingFileType(fileName);
    if (!type)
        return false;
    setUp();
    ClearFields();
    trace(kSeparator);
    trace(fileName);
    trace(kSeparator);

    ByteCursor cursor(fileName, *type, window_);
    in_ = &cursor;
    FileSize = cursor.size();
    visitedIfds_.clear();
    entriesLeft_ = kMaxEntries;
    patches_.clear();
    // The cursor lives on this stack frame; forget it on every way out.
    struct Forget {
        ByteCursor*& cursor;
        ~Forget() { cursor = nullptr; }
    } forget{in_};

    // A file shorter than two bytes is simply not an image. The first 12
    // bytes tell a RAF or CR3 from the rest.
    std::uint8_t head[16] = {};
    const std::size_t headLength = cursor.readSome(head, sizeof head);
    const std::uint8_t* soi = head;
    if (tracing())
        trace({"SOI gelesen: ", Hex{get16(soi, false), 4}});

    const bool tiff = (soi[0] == 'I' && soi[1] == 'I') || (soi[0] == 'M' && soi[1] == 'M');
    const bool jpeg = soi[0] == 0xFF && soi[1] == 0xD8;
    bool known = tiff || jpeg;
    if (tiff)
        readTiffRaw();
    else if (jpeg)
        readJpegSegments(0);
    else
        known = readRawContainer({head, headLength});
    if (known)
        readThumbnail();
    if (Mode == ExifMode::Write)
        writeOutput();
    return true;
}

bool TExif::ReadMetadata(const std::string& fileName, ExifMode mode)
{
    assert(mode != ExifMode::Write);
    return walk(fileName, [&] {
        Mode = mode;
        OutFileName.clear();
        WriteNames.clear();
        WriteValues.clear();
    });
}

bool TExif::WriteDateCopy(const std::string& fileName, const std::string& outFileName,
                          const std::vector<std::string>& names, const std::vector<std::string>& values)
{
    return walk(fileName, [&] {
        Mode = ExifMode::Write;
        OutFileName = outFileName;
        WriteNames = names;
        WriteValues = values;
    });
}

bool TExif::WriteDateCopy(const std::string& fileName, const ByteSink& out,
                          const std::vector<std::string>& names, const std::vector<std::string>& values)
{
    // The sink is ours for this walk only; a throw must not leave it set.
    struct Reset {
        const ByteSink*& sink;
        ~Reset() { sink = nullptr; }
    } reset{sink_};
    sink_ = &out;
    return WriteDateCopy(fileName, std::string(), names, values);
}

// TIFF-based RAW files: the TIFF header at the start of the file gives the
// byte order and where IFD0 lies. A CR2 has "II", 42 and offset 16, behind a
// header of 16 bytes; a plain TIFF or a big-endian RAW may say otherwise.
void TExif::readTiffRaw()
{
    trace("SOI gelesen:   Is RAW   ");
    in_->seek(0);
    if (tracing())
        trace({"TIFF-Header wird  gelesen:   Aktpos: ", in_->pos()});
    std::uint8_t header[16];
    in_->read(header, sizeof header);
    TiffBase = 0;
    Motorola = header[0] == 'M';
    if (Motorola)
        trace("Motorola - SWAP aktiviert");
    ReadIFD(static_cast<std::int32_t>(get32(header + 4, Motorola)), 0, 0);
}

// JPEG segments, from the one behind SOI (at soi: 0 for a JPEG file, further
// in for the JPEG inside a RAF) up to and including the first quantisation
// table:
//   FF xx   marker
//   hi lo   length, counting itself but not the marker
//   ...     data; APP1 "Exif\0\0" + TIFF header at segment start + 10
void TExif::readJpegSegments(std::int64_t soi)
{
    std::int64_t segmentStart = soi;
    std::int64_t segmentLength = 0;
    int app1Count = 0;
    for (int segments = 0;; ++segments) {
        in_->seek(segmentStart + segmentLength + 2);
        if (segments == kMaxSegments)
            throw ExifError(ExifError::Kind::Read, "Zu viele Segmente vor der Quantisierungstabelle.",
                            in_->pos());
        segmentStart = in_->pos();
        std::uint8_t head[9];
        in_->read(head, sizeof head);
        segmentLength = get16(head + 2, true);
        if (tracing())
            trace({"Marker gelesen im Loop: ", Hex{get16(head, false), 4}, "  Length: ",
                   get16(head + 2, false), "  SwappedLength: ", segmentLength, " FilePos: ", in_->pos()});
        if (head[0] != 0xFF)
            continue;
        if (head[1] == 0xE0) {
            trace("Verarbeitung JPG $E0FF");
        } else if (head[1] == 0xE1) {
            trace("Verarbeitung EXIF $E1FF");
            ++app1Count;
            if (app1Count == 1) {
                trace("Verarbeitung APP1 1 EXIF $E1FF");
                ReadTiffHeader(segmentStart + 10);
            } else if (app1Count == 2 && Mode == ExifMode::ReadAll) {
                trace("Verarbeitung APP1 2 XMP???????????? $E1FF");
                ReadXMP(segmentStart + 9, segmentLength);
            }
        } else if (head[1] == 0xED && Mode == ExifMode::ReadAll) {
            trace("Verarbeitung APP13 $EDFF");
            ReadAPP13(segmentStart + 9, segmentLength);
        } else if (head[1] == 0xDB) {
            return;
        }
    }
}

// The 8-byte TIFF header inside an EXIF segment: byte order "II" or "MM",
// the number 42, the offset of IFD0 from the header.
void TExif::ReadTiffHeader(std::int64_t position)
{
    in_->seek(position);
    TiffBase = static_cast<std::uint64_t>(position);
    std::uint8_t header[8];
    in_->read(header, sizeof header);
    Motorola = header[0] == 'M' && header[1] == 'M';
    const std::uint32_t ifd0 = get32(header + 4, Motorola);
    if (Motorola)
        trace("Motorola - SWAP aktiviert");
    in_->seek(static_cast<std::int64_t>(TiffBase) + ifd0);
    const auto count = static_cast<std::int16_t>(in_->u16(Motorola));
    if (tracing())
        trace(
            {"IFD-Header gelesen: ", Hex{get16(header, false), 4}, "  Offset: ", ifd0, "    Count: ", count});
    if (count != 0)
        ReadIFD(static_cast<std::int32_t>(ifd0 + 2), count, 0);
}

// An IFD: a 16-bit entry count, 12-byte entries, the 4-byte offset of the next
// IFD. Offset is counted from TiffBase and points at the count when Count is
// 0, at the first entry otherwise.
void TExif::ReadIFD(std::int32_t offset, std::int16_t count, int depth)
{
    const std::int64_t start = static_cast<std::int64_t>(TiffBase) + offset - (count != 0 ? 2 : 0);
    const char* skip = nullptr;
    if (std::find(visitedIfds_.begin(), visitedIfds_.end(), start) != visitedIfds_.end())
        skip = "schon gelesen";
    else if (depth > kMaxIfdDepth)
        skip = "zu tief verschachtelt";
    else if (visitedIfds_.size() >= kMaxIfds)
        skip = "zu viele IFDs";
    if (skip) {
        if (tracing())
            trace({"IFD übersprungen (", skip, "): ", offset, "+", TiffBase});
        return;
    }
    visitedIfds_.push_back(start);

    if (tracing())
        trace({"Start Loop offset: ", offset, "+", TiffBase, " count: ", count});
    in_->seek(static_cast<std::int64_t>(TiffBase) + offset);
    if (count == 0) {
        count = static_cast<std::int16_t>(in_->u16(Motorola));
        if (tracing())
            trace({"IFD-Header number of entries count: ", count});
    }
    for (int i = 0; i < count; ++i) {
        if (entriesLeft_ == 0) {
            trace("Zu viele IFD-Einträge, Rest des IFD übersprungen");
            return;
        }
        --entriesLeft_;
        Entry entry;
        if (!ReadEntry(entry))
            return;
        if (tracing())
            trace({"Tag gefunden:: ", Hex{entry.tag, 4}, "   Dez: ", entry.tag, "   TYP: ", entry.type,
                   "   Offset: ", entry.value, "   ", TagName(entry.tag)});
        if (entry.type > 10) {
            trace("Tag scheint korrupt");
            return;
        }
        InterpretTag(entry);
        if (entry.tag == 0x8769) {
            const std::int64_t back = in_->pos();
            ReadIFD(static_cast<std::int32_t>(entry.value), 0, depth + 1);
            in_->seek(back);
        }
    }
    const std::uint32_t next = in_->u32(Motorola);
    if (static_cast<std::int32_t>(next) > 0)
        ReadIFD(static_cast<std::int32_t>(next), 0, depth + 1);
    if (tracing())
        trace({"IFD-Footer offset: ", next, "   FPOS nach: ", in_->pos()});
}

// One 12-byte entry: tag, type, count, value field. For BYTE and SHORT the
// value is cut from the front of the field, where TIFF puts short values.
bool TExif::ReadEntry(Entry& entry)
{
    entry.start = in_->pos();
    std::uint8_t raw[12];
    if (in_->readSome(raw, sizeof raw) < sizeof raw)
        return false;
    entry.tag = get16(raw, Motorola);
    entry.type = get16(raw + 2, Motorola);
    entry.count = get32(raw + 4, Motorola);
    if (entry.type == 1)
        entry.value = raw[8];
    else if (entry.type == 3)
        entry.value = get16(raw + 8, Motorola);
    else
        entry.value = get32(raw + 8, Motorola);
    return true;
}

void TExif::readThumbnail()
{
    const auto line = {LogPart("Thumboffset: "), LogPart(ThumbOffset), LogPart("   Thumblenght: "),
                       LogPart(ThumbLength)};
    trace(line);
    if (ThumbOffset == 0 || ThumbLength == 0)
        return;
    // The offset is the TIFF base plus a 32-bit value, far below the signed range.
    const auto bytes = in_->view(static_cast<std::int64_t>(ThumbOffset), ThumbLength);
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
        Thumbnail.assign(bytes.begin(), bytes.end());
        ThumbValid = true;
    } else {
        trace(line);
    }
}

}  // namespace lumora
