// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes, as a file on disk, to the metadata reader in every
// mode and to the walk that finds a RAW file's previews. Any crash, leak, hang or runaway allocation is a
// finding; a clean ExifError is the expected answer to garbage.
#include "EmbeddedImages.h"
#include "exifvelden.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace lumora {

namespace {

struct Scratch {
    std::filesystem::path folder;
    std::string input;
    std::string output;

    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-fuzz-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data()))
            std::abort();
        folder = buffer.data();
        input = (folder / "input.jpg").string();
        output = (folder / "output.jpg").string();
    }

    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Scratch& scratch()
{
    static Scratch instance;
    return instance;
}

}  // namespace

}  // namespace lumora

using namespace lumora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Scratch& files = scratch();
    {
        std::ofstream out(files.input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out)
            std::abort();
    }

    // A sink that drops the text still makes the reader build every trace line.
    NullLogSink log;
    TExif reader;
    reader.SetLogSink(&log);
    for (const ExifMode mode : {ExifMode::ReadMin, ExifMode::ReadAll}) {
        try {
            ReadExifFile(reader, files.input, mode);
        } catch (const ExifError&) {
        }
        // A thumbnail is only called valid when it is a whole JPEG start.
        if (reader.ThumbValid &&
            (reader.Thumbnail.size() != reader.ThumbLength || reader.Thumbnail.size() < 2 ||
             reader.Thumbnail[0] != 0xFF || reader.Thumbnail[1] != 0xD8))
            std::abort();
    }

    // A picture the walk calls usable lies wholly inside the file and has a
    // size; an RGB strip holds exactly its pixels.
    try {
        for (const EmbeddedImage& image : FindEmbeddedImages(files.input).images) {
            if (image.fault != EmbeddedFault::None)
                continue;
            if (image.length == 0 || image.offset > size || image.length > size - image.offset ||
                image.width == 0 || image.height == 0 ||
                (image.kind == EmbeddedKind::Rgb8 &&
                 std::uint64_t{image.width} * image.height * 3 != image.length))
                std::abort();
        }
    } catch (const ExifError&) {
    }

    bool written = false;
    try {
        written =
            WriteExifDate(reader, files.input, files.output, {"DateTimeOriginal"}, {"2021:02:03 04:05:06"});
    } catch (const ExifError&) {
    }
    // The rewrite either leaves a target of the source's length (the date is
    // replaced in place or not at all) or nothing: no temporary file, no
    // half-written target.
    for (const auto& entry : std::filesystem::directory_iterator(files.folder)) {
        const bool expected = entry.path() == files.input || (written && entry.path() == files.output);
        if (!expected)
            std::abort();
    }
    if (written && std::filesystem::file_size(files.output) != size)
        std::abort();
    std::error_code ignored;
    std::filesystem::remove(files.output, ignored);
    return 0;
}
