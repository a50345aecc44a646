// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace lumora {

// The reference reader of the benchmark: libexiv2 fetching the same fields as
// our reader in "readall", the thumbnail included.
struct Exiv2Fields {
    std::string make, model, orientation, dateTimeOriginal, software;
    std::string exposure, fNumber, shutterSpeed, aperture, maxAperture;
    std::string pixelX, pixelY, flash, iso, focalLength, lens;
    std::string keywords, subjects, hierarchicalSubjects, rating;
    std::size_t thumbnailBytes = 0;
};

// Silences libexiv2's warnings and sets up its XMP parser; call once.
void initExiv2();

// Throws what libexiv2 throws when the file cannot be read.
Exiv2Fields readWithExiv2(const std::string& path);

}  // namespace lumora
