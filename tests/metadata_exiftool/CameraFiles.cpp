// SPDX-License-Identifier: GPL-3.0-or-later
#include "CameraFiles.h"

#include <cmath>
#include <random>
#include <sstream>
#include <stdexcept>

#include <turbojpeg.h>

using namespace lumora;

// Builds a noisy gradient image and compresses it to JPEG. With the same seed and the same
// standard library the bytes repeat, because mt19937 is fully specified but normal_distribution is
// left to each library.
std::vector<std::uint8_t> makeCameraJpeg(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, 6.0f);
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* pixel = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // Red rises from 80 toward 200 across x, green from 60 toward 200 down y, and blue
            // stays at 140; noise with standard deviation 6 is added to each.
            const float base[3] = {80.0f + 120.0f * x / width, 60.0f + 140.0f * y / height, 140.0f};
            for (int c = 0; c < 3; ++c) {
                const float v = base[c] + noise(random);
                // Clamps to 0..255 before the cast, which then drops the fraction: 255.7 becomes
                // 255 and 12.9 becomes 12.
                pixel[c] = static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
    }

    tjhandle compressor = tjInitCompress();
    if (!compressor)
        throw std::runtime_error("TurboJPEG: cannot create a compressor");
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    const int failed =
        tjCompress2(compressor, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &jpegSize, TJSAMP_420, 90, 0);
    std::vector<std::uint8_t> bytes;
    if (!failed)
        bytes.assign(jpeg, jpeg + jpegSize);
    // The error text belongs to the handle, so it is read before tjDestroy and thrown only
    // afterwards.
    const std::string error = failed ? tjGetErrorStr2(compressor) : "";
    tjFree(jpeg);
    tjDestroy(compressor);
    if (failed)
        throw std::runtime_error("TurboJPEG: " + error);
    return bytes;
}

// Builds exiftool arguments that write the settings into an existing file. add skips empty values,
// so unset text fields are left out, while orientation and flash are always written.
std::vector<std::string> exiftoolWriteArgs(const CameraSettings& c)
{
    // The stream's default six significant digits give 2.8 as "2.8" and 35 as "35".
    const auto number = [](double value) {
        std::ostringstream text;
        text << value;
        return text.str();
    };
    std::vector<std::string> args = {"-q", "-overwrite_original", "-ExifByteOrder=" + c.byteOrder};
    const auto add = [&args](const std::string& tag, const std::string& value) {
        if (!value.empty())
            args.push_back("-EXIF:" + tag + "=" + value);
    };
    add("Make", c.make);
    add("Model", c.model);
    // A trailing '#' makes exiftool take the number as given instead of its printed name.
    add("Orientation#", std::to_string(c.orientation));
    add("DateTimeOriginal", c.dateTimeOriginal);
    add("CreateDate", c.dateTimeOriginal);
    add("ModifyDate", c.dateTimeOriginal);
    add("Software", c.software);
    add("ExposureTime", c.exposureTime);
    add("ShutterSpeedValue", c.exposureTime);
    if (c.fNumber > 0) {
        add("FNumber", number(c.fNumber));
        add("ApertureValue", number(c.fNumber));
        add("MaxApertureValue", number(c.fNumber));
    }
    if (c.iso > 0)
        add("ISO", std::to_string(c.iso));
    add("Flash#", std::to_string(c.flash));
    if (c.focalLength > 0)
        add("FocalLength", number(c.focalLength));
    if (c.width > 0) {
        add("ExifImageWidth", std::to_string(c.width));
        add("ExifImageHeight", std::to_string(c.height));
    }
    add("LensModel", c.lens);
    // "<=" makes exiftool read the thumbnail, and below the XMP packet, from the named file.
    if (!c.thumbnailFile.empty())
        args.push_back("-ThumbnailImage<=" + c.thumbnailFile);
    if (!c.xmpFile.empty())
        args.push_back("-XMP<=" + c.xmpFile);
    for (const auto& keyword : c.iptcKeywords)
        args.push_back("-IPTC:Keywords=" + keyword);
    return args;
}

// Builds the same settings as fixture IFDs: IFD0 with camera fields and an Exif sub-IFD, then IFD1
// with the thumbnail.
fixture::Ifd cameraIfds(const CameraSettings& c, const fixture::Bytes& thumbnail, AsciiCount asciiCount)
{
    using namespace fixture;
    const auto text = [asciiCount](std::uint16_t tag, const std::string& value) {
        // TextOnly sets the count to the text length, leaving out the trailing zero byte that the
        // default count includes.
        if (asciiCount == AsciiCount::TextOnly)
            return ascii(tag, value, static_cast<std::uint32_t>(value.size()));
        return ascii(tag, value);
    };
    const auto scaled = [](double value, std::uint32_t scale) {
        return static_cast<std::uint32_t>(std::lround(value * scale));
    };
    // Exposure times of the form "1/x", as cameras store them.
    const auto denominator =
        static_cast<std::uint32_t>(std::stoul(c.exposureTime.substr(c.exposureTime.find('/') + 1)));
    // FNumber 2.8 is stored as 28/10, the shutter speed as log2(250) = 7.966 → 7966/1000, aperture
    // and max aperture as 2 * log2(2.8) = 2.971 → 2971/1000.
    const Ifd exif = ifd({
        rational(0x829A, 1, denominator),
        rational(0x829D, scaled(c.fNumber, 10), 10),
        shortValue(0x8827, static_cast<std::uint16_t>(c.iso)),
        text(0x9003, c.dateTimeOriginal),
        text(0x9004, c.dateTimeOriginal),
        srational(0x9201, static_cast<std::int32_t>(std::lround(std::log2(denominator) * 1000)), 1000),
        rational(0x9202, scaled(2 * std::log2(c.fNumber), 1000), 1000),
        rational(0x9205, scaled(2 * std::log2(c.fNumber), 1000), 1000),
        shortValue(0x9209, static_cast<std::uint16_t>(c.flash)),
        rational(0x920A, scaled(c.focalLength, 10), 10),
        longValue(0xA002, static_cast<std::uint32_t>(c.width)),
        longValue(0xA003, static_cast<std::uint32_t>(c.height)),
        text(0xA434, c.lens),
    });
    return ifd({
                   text(0x010F, c.make),
                   text(0x0110, c.model),
                   shortValue(0x0112, static_cast<std::uint16_t>(c.orientation)),
                   text(0x0131, c.software),
                   text(0x0132, c.dateTimeOriginal),
                   subIfd(0x8769, exif),
               })
        .then(ifd(thumbnailEntries(thumbnail)));
}

// Deterministic filler bytes: i times a fixed odd constant, computed in size_t, shifted right by
// 13, low 8 bits kept. i = 0 gives 0, i = 1 gives 2654435761 >> 13 = 324027, whose low byte is
// 187.
fixture::Bytes sensorData(std::size_t size)
{
    fixture::Bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    return data;
}
