// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lumora {

// The benchmark's files, made at run time in a temporary folder that goes
// again with the object: camera-like JPEG files (EXIF with thumbnail, XMP
// with subjects, hierarchical subjects and rating, IPTC keywords), written by
// exiftool, and TIFF-based RAW files from the fixture builder.
class Corpus {
public:
    Corpus(int jpegCount, int rawCount);
    ~Corpus();
    Corpus(const Corpus&) = delete;
    Corpus& operator=(const Corpus&) = delete;

    const std::vector<std::string>& files() const { return files_; }
    const std::filesystem::path& folder() const { return folder_; }
    int jpegCount() const { return jpegCount_; }

private:
    void makeJpegFiles(int count);
    void makeRawFiles(int count);

    std::filesystem::path folder_;
    std::vector<std::string> files_;
    int jpegCount_ = 0;
};

}  // namespace lumora
