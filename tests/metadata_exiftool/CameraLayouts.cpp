// SPDX-License-Identifier: GPL-3.0-or-later
#include "CameraLayouts.h"

#include "BoxedRawLayouts.h"
#include "CameraFiles.h"
#include "Exiftool.h"
#include "FixtureBuilder.h"

#include <string>

using namespace lumora;

using namespace fixture;

namespace {

const std::vector<std::string> subjects = {"Berg", "See", "Sonne"};
const std::vector<std::string> hierarchicalSubjects = {"Orte|Schweiz", "Natur|Berg"};
const std::vector<std::string> iptcWords = {"Alpen", "Wandern"};

std::string packet()
{
    XmpContent content;
    content.rating = "4";
    content.subjects = subjects;
    content.hierarchicalSubjects = hierarchicalSubjects;
    content.creator = "Lumora";
    return xmpPacket(content);
}

TiffOptions layout(ByteOrder order, std::uint32_t ifd0Offset, bool cr2Header = false)
{
    TiffOptions options;
    options.order = order;
    options.ifd0Offset = ifd0Offset;
    options.cr2Header = cr2Header;
    return options;
}

std::string thumbnailFile(const std::string& scratch)
{
    const std::string path = scratch + "/thumb.jpg";
    writeFile(path, makeCameraJpeg(160, 120, 7));
    return path;
}

std::string xmpFile(const std::string& scratch)
{
    const std::string path = scratch + "/packet.xmp";
    writeFile(path, bytesOf(packet()));
    return path;
}

void runExiftool(const CameraSettings& camera, const std::string& path)
{
    auto args = exiftoolWriteArgs(camera);
    args.push_back(path);
    exiftool::run(args);
}

// A real JPEG that exiftool gives the camera's EXIF, an XMP packet and IPTC
// keywords; exiftool puts IFD0 at offset 8 of the TIFF header.
void exiftoolJpeg(const std::string& path, const std::string& scratch, const std::string& byteOrder,
                  bool withThumbnail)
{
    writeFile(path, makeCameraJpeg(320, 240, 3));
    CameraSettings camera = typicalCamera(byteOrder);
    if (withThumbnail)
        camera.thumbnailFile = thumbnailFile(scratch);
    camera.xmpFile = xmpFile(scratch);
    camera.iptcKeywords = iptcWords;
    runExiftool(camera, path);
}

// Zeroes the thumbnail's first two bytes: IFD1 still points at it, but it is
// no JPEG any more.
void breakThumbnail(const std::string& path)
{
    const auto offset = std::stoul(exiftool::readTags(path).at("IFD1:ThumbnailOffset"));
    Bytes bytes = readFile(path);
    bytes.at(offset) = 0;
    bytes.at(offset + 1) = 0;
    writeFile(path, bytes);
}

// A JPEG whose TIFF header puts IFD0 somewhere other than offset 8.
void builtJpeg(const std::string& path, ByteOrder order, std::uint32_t ifd0Offset)
{
    const Bytes exif =
        tiff(cameraIfds(typicalCamera("II"), makeCameraJpeg(160, 120, 7)), layout(order, ifd0Offset));
    writeFile(path, jpeg({app1Exif(exif), app1Xmp(packet()),
                          app13({photoshopResource(0x0404, iptcKeywords(iptcWords, true))})}));
}

// A phone's JPEG whose ASCII counts leave out the terminating zero byte:
// Make "HTC" fills only three bytes of its value field, the model and the
// dates stand elsewhere without a zero behind them.
void unterminatedTextsJpeg(const std::string& path)
{
    CameraSettings phone = typicalCamera("II");
    phone.make = "HTC";
    phone.model = "RAPH800";
    const Bytes exif = tiff(cameraIfds(phone, makeCameraJpeg(160, 120, 7), AsciiCount::TextOnly));
    writeFile(path, jpeg({app1Exif(exif)}));
}

// A CR3 whose CMT1 and CMT2 hold a placeholder each, as built; exiftool then
// writes the camera's values into them, in the blocks' byte order.
void exiftoolCr3(const std::string& path, ByteOrder order)
{
    Cr3Content content;
    const TiffOptions options = layout(order, 8);
    content.cmt1 = tiff(ifd({ascii(0x010F, "Placeholder")}), options);
    content.cmt2 = tiff(ifd({ascii(0x9003, "2000:01:01 00:00:00")}), options);
    content.cmt3 = tiff(ifd({}), options);
    content.cmt4 = tiff(ifd({}), options);
    content.thumbnail = makeCameraJpeg(160, 120, 7);
    content.preview = makeCameraJpeg(320, 240, 3);
    content.sensorSize = 256 * 1024;
    writeFile(path, cr3File(content));
    runExiftool(typicalCamera(order == ByteOrder::Motorola ? "MM" : "II"), path);
}

// A RAF around the JPEG exiftool wrote, thumbnail, XMP and IPTC included,
// its EXIF right behind SOI as a camera writes it (no JFIF segment).
void exiftoolRaf(const std::string& path, const std::string& scratch)
{
    const std::string embedded = scratch + "/embedded.jpg";
    exiftoolJpeg(embedded, scratch, "MM", true);
    exiftool::run({"-q", "-overwrite_original", "-JFIF:all=", embedded});
    RafContent content;
    content.jpeg = readFile(embedded);
    content.sensorSize = 256 * 1024;
    writeFile(path, rafFile(content));
}

}  // namespace

CameraSettings typicalCamera(const std::string& byteOrder)
{
    CameraSettings c;
    c.byteOrder = byteOrder;
    c.make = "Canon";
    c.model = "Canon EOS R5";
    c.orientation = 6;
    c.dateTimeOriginal = "2019:05:04 13:22:10";
    c.software = "Firmware Version 1.8.1";
    c.exposureTime = "1/250";
    c.fNumber = 2.8;
    c.iso = 3200;
    c.flash = 16;
    c.focalLength = 35.6;
    c.width = 8192;
    c.height = 5464;
    c.lens = "RF24-70mm F2.8 L IS USM";
    return c;
}

std::vector<CameraLayout> cameraLayouts()
{
    using Path = const std::string&;
    return {
        {"JpegLittleEndianWithThumbnail", ".jpg", "II",
         [](Path path, Path scratch) { exiftoolJpeg(path, scratch, "II", true); }},
        {"JpegBigEndianWithThumbnail", ".jpg", "MM",
         [](Path path, Path scratch) { exiftoolJpeg(path, scratch, "MM", true); }},
        {"JpegWithoutThumbnail", ".jpg", "MM",
         [](Path path, Path scratch) { exiftoolJpeg(path, scratch, "MM", false); }},
        {"JpegWithBrokenThumbnail", ".jpg", "II",
         [](Path path, Path scratch) {
             exiftoolJpeg(path, scratch, "II", true);
             breakThumbnail(path);
         }},
        {"JpegLittleEndianIfd0At26", ".jpg", "II",
         [](Path path, Path) { builtJpeg(path, ByteOrder::Intel, 26); }},
        {"JpegBigEndianIfd0At100", ".jpg", "MM",
         [](Path path, Path) { builtJpeg(path, ByteOrder::Motorola, 100); }},
        {"JpegWithTextsWithoutZeroByte", ".jpg", "II", [](Path path, Path) { unterminatedTextsJpeg(path); }},
        // CR2: the 16-byte header with IFD0 at 16; exiftool then writes the camera's values.
        {"Cr2LikeRaw", ".cr2", "II",
         [](Path path, Path) {
             writeFile(path, concat({tiff(cameraIfds(typicalCamera("II"), makeCameraJpeg(160, 120, 7)),
                                          layout(ByteOrder::Intel, 16, true)),
                                     sensorData(256 * 1024)}));
             runExiftool(typicalCamera("II"), path);
         }},
        {"BigEndianTiffRaw", ".nef", "MM",
         [](Path path, Path) {
             writeFile(path, concat({tiff(cameraIfds(typicalCamera("II"), makeCameraJpeg(160, 120, 7)),
                                          layout(ByteOrder::Motorola, 8)),
                                     sensorData(256 * 1024)}));
             runExiftool(typicalCamera("MM"), path);
         }},
        // CR3: the EXIF in TIFF blocks inside ISO base media boxes.
        {"Cr3LittleEndian", ".cr3", "II", [](Path path, Path) { exiftoolCr3(path, ByteOrder::Intel); }},
        {"Cr3BigEndian", ".cr3", "MM", [](Path path, Path) { exiftoolCr3(path, ByteOrder::Motorola); }},
        // RAF: a header of its own, then the camera's JPEG with its EXIF.
        {"RafWithEmbeddedJpeg", ".raf", "MM", [](Path path, Path scratch) { exiftoolRaf(path, scratch); }},
        // IFD0 behind the sensor data, as some RAW formats have it.
        {"LittleEndianTiffRawIfd0BehindData", ".dng", "II",
         [](Path path, Path) {
             Bytes file = tiff(cameraIfds(typicalCamera("II"), makeCameraJpeg(160, 120, 7)),
                               layout(ByteOrder::Intel, 256 * 1024));
             const Bytes data = sensorData(256 * 1024 - 8);
             std::copy(data.begin(), data.end(), file.begin() + 8);
             writeFile(path, file);
         }},
    };
}
