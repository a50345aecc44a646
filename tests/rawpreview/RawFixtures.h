// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FixtureBuilder.h"

#include <QSize>

#include <functional>
#include <string>

// The RAW files of the tests, each written by a real tool into a folder:
// the fixture builder's camera layouts and tifffile's DNG.
struct RawKind {
    std::string name;
    std::string extension;
    std::string exiftoolPreviewTag;   // the tag under which exiftool finds the largest preview
    std::string exiftoolSmallestTag;  // the same for the smallest picture; empty: an RGB strip
    QSize bitmapSize;                 // the RGB strip's size, its pixels (column, green, blue)
    int bitmapGreen = 0;
    int bitmapBlue = 0;
    std::function<void(const std::string& path, const lumora::fixture::Bytes& preview,
                       const lumora::fixture::Bytes& thumbnail, int orientation)>
        write;
};

std::vector<RawKind> rawKinds();

// The bytes exiftool extracts for the tag ("PreviewImage", "JpgFromRaw", ...).
lumora::fixture::Bytes exiftoolImage(const std::string& path, const std::string& tag);

inline void PrintTo(const RawKind& kind, std::ostream* out)
{
    *out << kind.name;
}
