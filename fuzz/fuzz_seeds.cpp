// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpus of the metadata fuzzer: small files of every layout
// the reader knows, good and broken, so that the fuzzer starts deep inside
// the segment walk, the IFD walk, the XMP search, the IPTC loop and the CR3
// boxes and RAF header around them.
//
//   fuzz_seeds FOLDER
#include "BoxedRawLayouts.h"
#include "FixtureBuilder.h"
#include "RawLayouts.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace lumora {

using namespace fixture;

namespace {

// Builds an IFD0 whose entries include a linked sub-IFD, followed by a next IFD made from
// thumbnailEntries(thumbnail); the broken-thumbnail seed passes five bytes that do not start a
// JPEG, so the same chain carries a thumbnail that is no picture.
Ifd camera(const Bytes& thumbnail)
{
    // The sub-IFD is built first because the IFD0 below embeds it through subIfd.
    const Ifd exif = ifd({
        rational(0x829A, 1, 250),
        rational(0x829D, 28, 10),
        shortValue(0x8827, 400),
        ascii(0x9003, "2019:05:04 13:22:10"),
        srational(0x9201, 7966, 1000),
        rational(0x9202, 2970, 1000),
        rational(0x9205, 1700, 1000),
        shortValue(0x9209, 16),
        rational(0x920A, 700, 10),
        longValue(0xA002, 6000),
        longValue(0xA003, 4000),
        ascii(0xA434, "EF24-70mm f/2.8L"),
    });
    // then() chains the thumbnail's IFD as the next IFD after IFD0.
    return ifd({
                   ascii(0x010F, "Canon"),
                   ascii(0x0110, "Canon EOS 5D"),
                   shortValue(0x0112, 6),
                   ascii(0x0131, "Fw 1.0"),
                   subIfd(0x8769, exif),
               })
        .then(ifd(thumbnailEntries(thumbnail)));
}

// cr2Header defaults to false, so only the "cr2" seed asks for it; an ifd0Offset of 8 puts IFD0
// right after the 8-byte TIFF header, while the seeds with 26 and 600 leave a gap before it.
TiffOptions options(ByteOrder order, std::uint32_t ifd0Offset, bool cr2Header = false)
{
    TiffOptions o;
    o.order = order;
    o.ifd0Offset = ifd0Offset;
    o.cr2Header = cr2Header;
    return o;
}

// One XMP packet, shared by cameraJpeg and the xmp-only seed, with a rating, flat subjects,
// '|'-separated hierarchical subjects and a creator.
std::string packet()
{
    XmpContent content;
    content.rating = "4";
    content.subjects = {"Berg", "See", "Sonne"};
    content.hierarchicalSubjects = {"Orte|Schweiz", "Natur|Berg"};
    content.creator = "Lumora";
    return xmpPacket(content);
}

// The segments come in a fixed order: APP0, EXIF APP1 from the given IFD0, XMP APP1, then APP13
// with two Photoshop resources, the second wrapping IPTC keywords; the seeds that pass a cyclic or
// out-of-range IFD0 still carry the XMP and IPTC segments after it.
Bytes cameraJpeg(ByteOrder order, std::uint32_t ifd0Offset, const Ifd& ifd0)
{
    return jpeg({
        segment(0xE0, bytesOf(std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14))),
        app1Exif(tiff(ifd0, options(order, ifd0Offset))),
        app1Xmp(packet()),
        app13({photoshopResource(0x03ED, Bytes(16, 0)),
               photoshopResource(0x0404, iptcKeywords({"a", "b", "Berg"}, true))}),
    });
}

// A RAW layout with small pictures and little sensor data, for the walk that
// finds the previews.
RawContent rawContent(const Bytes& jpegBytes)
{
    // The same small JPEG serves as both preview and thumbnail, and a 32 x 16 sensor keeps each
    // RAW seed small.
    RawContent content;
    content.preview = jpegBytes;
    content.thumbnail = jpegBytes;
    content.orientation = 6;
    content.sensorWidth = 32;
    content.sensorHeight = 16;
    return content;
}

}  // namespace

}  // namespace lumora

using namespace lumora;

int main(int argc, char** argv)
{
    // A wrong argument count exits with 2, before anything is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // create_directories accepts a folder that already exists.
    std::filesystem::create_directories(folder);
    const Bytes thumb = smallJpeg();

    // Each name becomes a file name in the folder; jpeg-cyclic-ifds points IFD0's next link back
    // at offset 8, IFD0 itself, and jpeg-offsets-outside gives counts and offsets far beyond the
    // few hundred bytes of the file.
    std::vector<std::pair<std::string, Bytes>> seeds = {
        {"jpeg-intel-ifd0-at-8", cameraJpeg(ByteOrder::Intel, 8, camera(thumb))},
        {"jpeg-motorola-ifd0-at-8", cameraJpeg(ByteOrder::Motorola, 8, camera(thumb))},
        {"jpeg-intel-ifd0-at-26", cameraJpeg(ByteOrder::Intel, 26, camera(thumb))},
        {"jpeg-broken-thumbnail", cameraJpeg(ByteOrder::Intel, 8, camera(Bytes{0, 0, 1, 2, 3}))},
        {"jpeg-cyclic-ifds",
         cameraJpeg(ByteOrder::Motorola, 8, ifd({ascii(0x010F, "Loop")}).withNextOffset(8))},
        {"jpeg-float-entry",
         cameraJpeg(ByteOrder::Intel, 8, ifd({entry(0x9209, type::Float, {1}), ascii(0x010F, "Canon")}))},
        {"jpeg-offsets-outside",
         cameraJpeg(ByteOrder::Intel, 8,
                    ifd({raw(0x010F, type::Ascii, 4000000000u, 0xFFFFFFF0u),
                         raw(0x829A, type::Rational, 1, 0x7FFFFFFFu), raw(0x0201, type::Long, 1, 0x10000000u),
                         raw(0x0202, type::Long, 1, 0xFFFFFFFFu), raw(0x8769, type::Long, 1, 0xFFFFFFFEu)}))},
        {"jpeg-xmp-only", jpeg({app1Exif(tiff(camera(thumb))), app1Xmp(packet())})},
        {"cr2", concat({tiff(camera(thumb), options(ByteOrder::Intel, 16, true)), Bytes(512, 0x55)})},
        {"tiff-motorola", concat({tiff(camera(thumb), options(ByteOrder::Motorola, 8)), Bytes(512, 0xAA)})},
        {"tiff-intel-ifd0-far", tiff(camera(thumb), options(ByteOrder::Intel, 600))},
        {"gif", bytesOf("GIF89a\1\0\1\0")},
        {"empty", {}},
        {"cr2-preview-thumbnail-sensor", cr2File(rawContent(thumb))},
        {"nef-rgb-strip-and-subifds", nefFile(rawContent(thumb))},
        {"arw-preview-and-thumbnail", arwFile(rawContent(thumb))},
        {"cr3-boxes", cr3File({.cmt1 = tiff(camera(thumb)),
                               .cmt2 = tiff(camera(thumb), options(ByteOrder::Motorola, 8)),
                               .thumbnail = thumb,
                               .preview = thumb,
                               .sensorSize = 256})},
        {"raf-header-and-jpeg",
         rafFile({.jpeg = cameraJpeg(ByteOrder::Motorola, 8, camera(thumb)), .sensorSize = 256})},
    };
    // The count is taken before the loop because push_back grows seeds; with the 18 seeds above
    // only "empty" has 4 bytes or fewer, so 17 halves are added and 35 files are written.
    const std::size_t whole = seeds.size();
    for (std::size_t i = 0; i < whole; ++i)
        if (seeds[i].second.size() > 4)
            seeds.push_back({seeds[i].first + "-first-half", firstHalf(seeds[i].second)});

    for (const auto& [name, bytes] : seeds)
        writeFile(folder / name, bytes);
    std::printf("fuzz_seeds: %zu files in %s\n", seeds.size(), folder.c_str());
    return 0;
}
