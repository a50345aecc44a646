// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FixtureBuilder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace lumora;

// Pieces of camera-like files: a real JPEG body and the exiftool arguments
// that put a camera's metadata into a file.

// A decodable JPEG of the given size whose content (soft gradients with
// sensor-like noise) compresses about as well as a photo does.
std::vector<std::uint8_t> makeCameraJpeg(int width, int height, unsigned seed);

struct CameraSettings {
    std::string byteOrder = "II";  // of the EXIF block exiftool creates
    std::string make;
    std::string model;
    int orientation = 1;
    std::string dateTimeOriginal;  // "yyyy:mm:dd hh:nn:ss"
    std::string software;
    std::string exposureTime;  // "1/250"
    double fNumber = 0;
    int iso = 0;
    int flash = 0;
    double focalLength = 0;
    int width = 0;
    int height = 0;
    std::string lens;
    std::string thumbnailFile;  // JPEG to embed as the EXIF thumbnail; empty for none
    std::string xmpFile;        // packet to embed as it is; empty for none
    std::vector<std::string> iptcKeywords;
};

// exiftool arguments (without the file name) that write these settings in
// place. Shutter speed and aperture values follow exposure time and f-number.
std::vector<std::string> exiftoolWriteArgs(const CameraSettings& camera);

// How the camera counts its ASCII values: with the terminating zero byte, as
// EXIF asks, or, as several phones do, the text alone.
enum class AsciiCount { WithZeroByte, TextOnly };

// The camera's IFD0, EXIF sub-IFD and a thumbnail IFD1 as a camera writes
// them, for layouts that exiftool would not keep when it rewrites a file.
fixture::Ifd cameraIfds(const CameraSettings& camera, const fixture::Bytes& thumbnail,
                        AsciiCount asciiCount = AsciiCount::WithZeroByte);

// Filler that makes a file RAW-sized, as the sensor data behind the metadata.
fixture::Bytes sensorData(std::size_t size);
