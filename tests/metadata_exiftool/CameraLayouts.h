// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// One way a camera lays out its file: byte order, where IFD0 lies, JPEG or
// TIFF-based RAW, with a good, a missing or a broken thumbnail. make() writes
// such a file at path; scratch is a folder for its helper files.
struct CameraLayout {
    std::string name;
    std::string extension;
    std::string byteOrder;  // "II" or "MM", as the file must come out
    std::function<void(const std::string& path, const std::string& scratch)> make;
};

std::vector<CameraLayout> cameraLayouts();

// Test output and ctest names show the layout by its name.
inline void PrintTo(const CameraLayout& layout, std::ostream* out)
{
    *out << layout.name;
}

// The settings every layout writes, in the given EXIF byte order.
struct CameraSettings;
CameraSettings typicalCamera(const std::string& byteOrder);
