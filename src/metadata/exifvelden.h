// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The metadata reader: capture date, camera data, thumbnail, keywords and
// rating straight from the bytes of JPEG and TIFF-based RAW files, and of the
// EXIF that RAF and CR3 files carry inside structures of their own.
//
// Reading one file:
//
//     TExif ExifReader;                     // the program keeps exactly one
//     ExifReader.SetLogSink(&exifLog);      // optional; nullptr writes no log
//     try {
//         if (!ReadExifFile(ExifReader, path, ExifMode::ReadMin)) { /* file is gone */ }
//         use(ExifReader.DateTimeOriginal, ExifReader.TakeThumbnail());
//     } catch (const ExifError& e) {
//         // e.what() is a German sentence; the fields read before the
//         // failure are kept. The file is closed, nothing was written.
//     }
//
// A reader is used by one caller at a time: its fields describe the last file
// read and are overwritten by the next read. The log sink can also throw
// std::system_error when its file cannot be written.

#include "ExifError.h"
#include "ExifLogSink.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

class ByteCursor;
class LogPart;

// What a walk takes from a file. ReadMin: camera data, capture date and
// thumbnail. ReadAll: also the XMP and IPTC keywords and the rating. Write:
// the walk of WriteExifDate, which reads what ReadMin reads.
enum class ExifMode { ReadMin, ReadAll, Write };

// Takes the bytes of a date copy in order, for a caller that writes the copy
// itself; it throws to abandon the copy.
using ByteSink = std::function<void(const std::uint8_t* data, std::size_t size)>;

class TExif {
public:
    TExif();

    // Fields, in the order the rest of the program knows them.
    ExifMode Mode = ExifMode::ReadMin;
    // The target and the names and values of the last WriteExifDate; empty
    // after a read.
    std::string OutFileName;
    std::vector<std::string> WriteNames;
    std::vector<std::string> WriteValues;
    std::string Make;
    std::string Model;
    std::uint8_t Orientation = 0;
    std::string OrientationDesc;
    std::string DateTimeOriginal;    // "yyyy:mm:dd hh:nn:ss" as stored
    std::string SubSecTimeOriginal;  // the fraction of that second, digits as stored; "" when none
    std::string Software;
    std::string Exposure;  // fraction as stored, e.g. "1/250"; "0" for x/1000000
    double ExposureDez = 0.0;
    std::string Fstops;
    std::string ShutterSpeed;
    std::string Aperture;
    std::string MaxAperture;
    std::uint32_t PixelXDimension = 0;
    std::uint32_t PixelYDimension = 0;
    std::string FlashDesc;
    std::uint16_t ISO = 0;
    std::uint32_t FocalLength = 0;  // millimetres, rounded
    std::string Lens;
    std::uint64_t ThumbOffset = 0;  // absolute file position
    std::uint64_t ThumbLength = 0;
    std::vector<std::uint8_t> Thumbnail;  // empty: none
    bool ThumbValid = false;
    std::string Keywords;             // IPTC 2:25, joined by ","; UTF-8 (else read as Windows-1252)
    std::string Keyword;              // XMP dc:subject, joined by ","; entities decoded, UTF-8 as Keywords
    std::string HierarchicalSubject;  // XMP lightroom: or lr:hierarchicalSubject, joined by ","
    char Rating = '0';                // XMP rating digit; '-' for -1, '0' for anything else
    std::uint64_t TiffBase = 0;       // file position of the TIFF header
    std::int64_t FileSize = 0;        // bytes of the file read last
    bool Motorola = false;            // TIFF data is big-endian

    // Empties every metadata field and releases a thumbnail nobody took.
    // Mode, OutFileName, the two lists and TiffBase stay.
    void ClearFields();

    // Reads one file with Mode ReadMin or ReadAll. Returns false, leaving
    // every field as it was, when the file does not exist. Throws ExifError
    // on a read error; the fields read so far are kept.
    bool ReadMetadata(const std::string& FileName, ExifMode Mode);

    // Reads FileName as ReadMin does and writes the copy of WriteExifDate to
    // OutFileName. Returns false, leaving every field as it was, when the
    // source does not exist. Throws ExifError on a read error or when the
    // target cannot be written.
    bool WriteDateCopy(const std::string& FileName, const std::string& OutFileName,
                       const std::vector<std::string>& Names, const std::vector<std::string>& Values);
    // The same copy handed to out instead of a file; OutFileName stays empty.
    bool WriteDateCopy(const std::string& FileName, const ByteSink& out,
                       const std::vector<std::string>& Names, const std::vector<std::string>& Values);

    // Hands the thumbnail over to a caller that keeps it; ThumbValid stays.
    std::vector<std::uint8_t> TakeThumbnail();

    // The trace goes here; not owned, nullptr for none.
    void SetLogSink(ExifLogSink* sink) { log_ = sink; }

private:
    struct Entry {
        std::uint16_t tag = 0;
        std::uint16_t type = 0;
        std::uint32_t count = 0;
        std::uint32_t value = 0;  // BYTE and SHORT already cut to the value
        std::int64_t start = 0;   // file position of the entry
    };
    struct Patch {
        std::int64_t position;
        std::string bytes;
    };

    // Walks an existing file after setUp has set the mode; false when the
    // file does not exist, and then setUp does not run.
    template <typename SetUp>
    bool walk(const std::string& fileName, SetUp setUp);
    void readTiffRaw();
    void readJpegSegments(std::int64_t soi);
    // RAF and CR3; false when head begins neither.
    bool readRawContainer(std::span<const std::uint8_t> head);
    void readRafHeader();
    void readCr3Boxes();
    void readCanonBox(std::string_view type, std::int64_t payload, std::int64_t end);
    void ReadTiffHeader(std::int64_t position);
    void ReadIFD(std::int32_t offset, std::int16_t count, int depth);
    bool ReadEntry(Entry& entry);
    void InterpretTag(const Entry& entry);
    void readThumbnail();
    void writeOutput();
    void copyPatched(const ByteSink& out);

    std::string ReadAsciiValue(const Entry& entry);
    std::string ReadRationalText(std::int64_t position, bool asDecimal);
    float ReadRationalFloat(std::int64_t position);
    std::uint32_t ReadFocalLength(std::int64_t position);
    void planDateReplacement(const Entry& entry);
    void ReadXMP(std::int64_t start, std::int64_t length);
    bool readSubjectList(std::int64_t start, std::int64_t length, std::string_view open,
                         std::string_view close, std::string_view foundText, std::string& field);
    void readEntries(std::int64_t from, std::int64_t end, bool bag, std::string& field);
    void ReadAPP13(std::int64_t start, std::int64_t length);
    std::int64_t FindText(std::string_view text, std::int64_t start, std::int64_t count);

    bool tracing() const { return log_ != nullptr; }
    void trace(std::string_view line);
    void trace(std::initializer_list<LogPart> parts);
    void writeLine();

    ExifLogSink* log_ = nullptr;
    // Kept from file to file, so that a read allocates next to nothing: the
    // line being written to the log and the cursor's window into the file.
    std::string line_;
    std::vector<std::uint8_t> window_;

    // Working state of one read; valid only inside ReadMetadata.
    ByteCursor* in_ = nullptr;
    std::vector<std::int64_t> visitedIfds_;
    int entriesLeft_ = 0;
    std::vector<Patch> patches_;
    const ByteSink* sink_ = nullptr;  // where a date copy goes; nullptr: OutFileName
};

// Reads FileName into ExifReader with Mode ReadMin or ReadAll. Returns false
// when the file does not exist; the reader's fields are then empty, so
// nothing of an earlier file is taken for this one. Throws ExifError as
// TExif::ReadMetadata does.
bool ReadExifFile(TExif& ExifReader, const std::string& FileName, ExifMode Mode);

// Copies FileName to OutFileName with the value of the name "DateTimeOriginal"
// (19 characters "yyyy:mm:dd hh:nn:ss") put in place of the capture date.
// The target is written under a temporary name beside it and renamed into
// place. Returns false when the source does not exist (nothing is created).
// The reader's fields hold the source's metadata afterwards.
bool WriteExifDate(TExif& ExifReader, const std::string& FileName, const std::string& OutFileName,
                   const std::vector<std::string>& Names, const std::vector<std::string>& Values);

// The same copy handed to out, for a caller that writes, names and flushes
// the target itself. Returns false when the source does not exist (out got
// nothing). Throws ExifError on a read error and whatever out throws.
bool WriteExifDate(TExif& ExifReader, const std::string& FileName, const ByteSink& out,
                   const std::vector<std::string>& Names, const std::vector<std::string>& Values);

// Name of a TIFF, EXIF, GPS or DNG tag for the log; "unknown" for others.
std::string_view TagName(std::uint16_t tag);

}  // namespace lumora
