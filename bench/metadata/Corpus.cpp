// SPDX-License-Identifier: GPL-3.0-or-later
#include "Corpus.h"

#include "CameraFiles.h"
#include "Exiftool.h"

#include <cstdio>
#include <stdexcept>
#include <system_error>

#include <stdlib.h>

namespace lumora {

namespace fs = std::filesystem;

namespace {

fs::path makeTempFolder()
{
    // mkdtemp needs the six X's as the last characters of the template and overwrites them in
    // place, which is why the writable buffer of a local string is passed rather than a temporary.
    std::string pattern = (fs::temp_directory_path() / "lumora-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    // The pattern now holds the created folder's name, so returning it gives the path of the new,
    // empty folder.
    return pattern;
}

std::string packet(const std::vector<std::string>& subjects, const std::vector<std::string>& hierarchy,
                   int rating)
{
    fixture::XmpContent content;
    content.rating = std::to_string(rating);
    content.subjects = subjects;
    content.hierarchicalSubjects = hierarchy;
    content.creator = "Lumora Bench";
    // Cataloguing programs leave room for edits in place: a few KiB of blanks
    // before the packet's end, which the XMP search has to run through.
    std::string text = fixture::xmpPacket(content);
    // The 4096 blanks and a newline go just before the last "<?xpacket end" marker found by rfind;
    // without that marker rfind yields npos and insert throws std::out_of_range.
    text.insert(text.rfind("<?xpacket end"), std::string(4096, ' ') + "\n");
    return text;
}

// The IPTC keywords in camera.iptcKeywords double as the XMP dc subjects in makeJpegFiles, so only
// the hierarchy and the rating are kept beside the camera settings.
struct JpegTemplate {
    CameraSettings camera;
    std::vector<std::string> hierarchicalSubjects;
    int rating;
};

// Four cameras, both EXIF byte orders, each with its own keywords.
std::vector<JpegTemplate> jpegTemplates()
{
    // Every template is declared 2000 x 1500, which matches the size makeJpegFiles gives
    // makeCameraJpeg for each template image.
    const auto camera = [](const char* byteOrder, const char* make, const char* model, int orientation,
                           const char* date, const char* exposure, double fNumber, int iso, int flash,
                           double focalLength, const char* lens, std::vector<std::string> keywords) {
        CameraSettings c;
        c.byteOrder = byteOrder;
        c.make = make;
        c.model = model;
        c.orientation = orientation;
        c.dateTimeOriginal = date;
        c.software = "Firmware 1.0.2";
        c.exposureTime = exposure;
        c.fNumber = fNumber;
        c.iso = iso;
        c.flash = flash;
        c.focalLength = focalLength;
        c.width = 2000;
        c.height = 1500;
        c.lens = lens;
        c.iptcKeywords = std::move(keywords);
        return c;
    };
    return {
        {camera("II", "Canon", "Canon EOS 5D Mark IV", 1, "2019:05:04 13:22:10", "1/250", 2.8, 400, 16, 70,
                "EF24-70mm f/2.8L II USM", {"Berg", "See", "Sonne"}),
         {"Orte|Schweiz", "Natur|Berg"},
         4},
        {camera("MM", "NIKON CORPORATION", "NIKON D850", 6, "2020:08:15 07:45:01", "1/60", 5.6, 1600, 24,
                35.5, "AF-S NIKKOR 24-120mm f/4G ED VR", {"Familie", "Geburtstag"}),
         {"Personen|Familie", "Anlass|Geburtstag", "Orte|Zuhause"},
         3},
        {camera("MM", "SONY", "ILCE-7M3", 8, "2021:12:24 18:00:59", "1/30", 1.8, 3200, 0, 50, "FE 50mm F1.8",
                {"Weihnachten", "Kerzen", "Baum", "Nacht"}),
         {"Anlass|Weihnachten"},
         5},
        {camera("II", "FUJIFILM", "X-T4", 3, "2018:03:01 10:10:10", "1/1000", 8, 160, 9, 23, "XF23mmF2 R WR",
                {"Stadt"}),
         {"Orte|Stadt|Zentrum"},
         1},
    };
}

}  // namespace

// folder_ exists before either maker runs, so a throw from either of them leaves a folder that
// must be removed here, because the destructor never runs for an object whose constructor threw.
Corpus::Corpus(int jpegCount, int rawCount) : folder_(makeTempFolder())
{
    try {
        makeJpegFiles(jpegCount);
        makeRawFiles(rawCount);
    } catch (...) {
        // The error_code overload keeps a failed removal from throwing and replacing the original
        // exception, which the bare throw then passes on.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        throw;
    }
}

Corpus::~Corpus()
{
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void Corpus::makeJpegFiles(int count)
{
    const fs::path work = folder_ / "templates";
    fs::create_directory(work);
    const std::string thumbnail = (work / "thumb.jpg").string();
    // One 160 x 120 thumbnail is written once and embedded by exiftool into all four templates.
    fixture::writeFile(thumbnail, makeCameraJpeg(160, 120, 2));

    std::vector<fs::path> templates;
    // Seeds 10, 11, 12 and 13 give each template its own picture.
    unsigned seed = 10;
    for (auto& t : jpegTemplates()) {
        // templates.size() is read before the push, so the names run template0.jpg to
        // template3.jpg, each with a sidecar such as template0.xmp.
        const fs::path file = work / ("template" + std::to_string(templates.size()) + ".jpg");
        const fs::path xmp = work / (file.stem().string() + ".xmp");
        fixture::writeFile(file, makeCameraJpeg(2000, 1500, seed++));
        fixture::writeFile(xmp,
                           fixture::bytesOf(packet(t.camera.iptcKeywords, t.hierarchicalSubjects, t.rating)));
        t.camera.thumbnailFile = thumbnail;
        t.camera.xmpFile = xmp.string();
        auto args = exiftoolWriteArgs(t.camera);
        args.push_back(file.string());
        // The target file is the last argument, after the options built from the camera settings;
        // exiftool runs once per template, four times whatever count is.
        exiftool::run(args);
        templates.push_back(file);
    }

    // The templates are copied round robin: with count 6, IMG_0001 to IMG_0004 come from templates
    // 0 to 3, IMG_0005 from template 0 and IMG_0006 from template 1.
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", i + 1);
        const fs::path target = folder_ / name;
        fs::copy_file(templates[i % templates.size()], target);
        // All JPEG paths enter files_ before any RAW path, so the first jpegCount_ entries are the
        // JPEGs.
        files_.push_back(target.string());
    }
    jpegCount_ = count;
}

// Half of them CR2-like (Intel, IFD0 at 16), half big-endian TIFF with IFD0
// at 8, each with a camera's IFDs, a thumbnail and 4 MiB of sensor data.
void Corpus::makeRawFiles(int count)
{
    // The 4 MiB of sensor bytes and the thumbnail are built once and appended to every RAW file.
    const fixture::Bytes sensor = sensorData(4 * 1024 * 1024);
    const fixture::Bytes thumbnail = makeCameraJpeg(160, 120, 3);
    const auto templates = jpegTemplates();
    for (int i = 0; i < count; ++i) {
        const bool cr2 = i % 2 == 0;
        fixture::TiffOptions options;
        options.order = cr2 ? fixture::ByteOrder::Intel : fixture::ByteOrder::Motorola;
        options.ifd0Offset = cr2 ? 16 : 8;
        options.cr2Header = cr2;
        // With i = 5 the camera is template 1, and 5 is odd, so that file becomes DSC_0006.NEF in
        // the big-endian layout.
        const auto& camera = templates[static_cast<size_t>(i) % templates.size()].camera;
        char name[32];
        std::snprintf(name, sizeof name, cr2 ? "IMG_%04d.CR2" : "DSC_%04d.NEF", i + 1);
        const fs::path target = folder_ / name;
        // The TIFF structure comes first and the sensor bytes follow it.
        fixture::writeFile(target,
                           fixture::concat({fixture::tiff(cameraIfds(camera, thumbnail), options), sensor}));
        files_.push_back(target.string());
    }
}

}  // namespace lumora
