// SPDX-License-Identifier: GPL-3.0-or-later
#include "Card.h"

#include "CameraFiles.h"
#include "FixtureBuilder.h"

#include <cstdio>
#include <stdexcept>
#include <system_error>

#include <stdlib.h>

namespace lumora {

namespace fs = std::filesystem;

namespace {

// mkdtemp fills in the trailing XXXXXX of the pattern in place, in the string's own buffer, so the
// returned string is the path of the folder it just created. On failure it throws before any Card
// member exists.
fs::path makeTempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "lumora-scan-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

// One shot every 7 seconds from a morning on; both files of a shot share it.
std::string captureText(int shot)
{
    // Shot 0 gives 28800 s, which is 2024:05:01 08:00:00. Shot 10 gives 28870 s, which is
    // 08:01:10. From shot 8229 on (86403 s) the day becomes 02 and the clock starts again at
    // 00:00:03.
    const int seconds = 8 * 3600 + shot * 7;
    char text[32];
    std::snprintf(text, sizeof text, "2024:05:%02d %02d:%02d:%02d", 1 + seconds / 86400, seconds / 3600 % 24,
                  seconds / 60 % 60, seconds % 60);
    return text;
}

CameraSettings camera(int shot)
{
    CameraSettings c;
    c.make = "Canon";
    c.model = "Canon EOS R6";
    // Shots 0, 5, 10, … carry orientation 6 and the rest carry 1, so the card mixes two
    // orientation values.
    c.orientation = shot % 5 == 0 ? 6 : 1;
    c.dateTimeOriginal = captureText(shot);
    c.software = "Firmware Version 1.8.1";
    c.exposureTime = "1/250";
    c.fNumber = 4.0;
    c.iso = 400;
    c.flash = 16;
    c.focalLength = 50;
    c.width = 5472;
    c.height = 3648;
    c.lens = "RF24-105mm F4 L IS USM";
    return c;
}

}  // namespace

// root_ is created in the initializer list. If any later step throws, the catch below removes it,
// because the destructor does not run for a constructor that throws.
Card::Card(int shots, std::size_t rawBytes) : root_(makeTempFolder())
{
    try {
        card_ = root_ / "card";
        archive_ = root_ / "archive";
        fs::create_directories(archive_);
        // The image body, the thumbnail and the sensor bytes are built once and shared by every
        // shot. Only the metadata differs from shot to shot.
        const fixture::Bytes body = makeCameraJpeg(1600, 1067, 1);
        const fixture::Bytes thumbnail = makeCameraJpeg(160, 120, 2);
        const fixture::Bytes sensor = sensorData(rawBytes);
        fixture::TiffOptions cr2;
        cr2.ifd0Offset = 16;
        cr2.cr2Header = true;

        for (int shot = 0; shot < shots; ++shot) {
            char name[64];
            // Shot 0 becomes DCIM/100CANON/IMG_0001, and shot 100 becomes DCIM/101CANON/IMG_0101.
            std::snprintf(name, sizeof name, "DCIM/%03dCANON/IMG_%04d", 100 + shot / 100, shot + 1);
            const fs::path stem = card_ / name;
            fs::create_directories(stem.parent_path());
            const fixture::Ifd ifds = cameraIfds(camera(shot), thumbnail);

            // The camera's EXIF block in place of the encoder's start of image.
            const fixture::Bytes exif = fixture::app1Exif(fixture::tiff(ifds));
            // The body's own first two bytes are skipped, so the file holds exactly one FF D8
            // marker, followed at once by the APP1 block.
            const fixture::Bytes jpg =
                fixture::concat({{0xFF, 0xD8}, exif, fixture::Bytes(body.begin() + 2, body.end())});
            fixture::writeFile(stem.string() + ".JPG", jpg);
            fixture::writeFile(stem.string() + ".CR2", fixture::concat({fixture::tiff(ifds, cr2), sensor}));
            files_.push_back(stem.string() + ".JPG");
            files_.push_back(stem.string() + ".CR2");
        }
    } catch (...) {
        // The error_code overload keeps the cleanup from throwing while the original exception is
        // rethrown.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
        throw;
    }
}

// Removes the whole root, including anything the benchmarks put beside the card, such as their
// cache or record folders.
Card::~Card()
{
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

}  // namespace lumora
