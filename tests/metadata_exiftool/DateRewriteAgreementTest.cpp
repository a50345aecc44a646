// SPDX-License-Identifier: GPL-3.0-or-later
// The capture-date rewrite as exiftool sees it: in the copy the capture date
// is the new one and every other tag is what it was in the source.
#include "CameraLayouts.h"
#include "Exiftool.h"
#include "exifvelden.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

using namespace lumora;

namespace fs = std::filesystem;

namespace {

// What may differ between two files with the same content: their names,
// folders and file times.
exiftool::Tags withoutFileSystemTags(exiftool::Tags tags)
{
    std::erase_if(tags, [](const auto& tag) { return tag.first.starts_with("System:"); });
    return tags;
}

class DateRewriteSeenByExiftool : public ::testing::TestWithParam<CameraLayout> {};

TEST_P(DateRewriteSeenByExiftool, changesTheCaptureDateAndNothingElse)
{
    if (!exiftool::find())
        GTEST_SKIP() << "exiftool is not installed";
    // Its capture date has 19 bytes; the rewrite writes 20 and leaves such a
    // date alone rather than shift every offset behind it.
    if (GetParam().name == "JpegWithTextsWithoutZeroByte")
        GTEST_SKIP() << "a capture date without its zero byte is not rewritten";
    const fs::path folder = fs::path(std::getenv("HOME")) / GetParam().name;
    fs::create_directories(folder);
    const std::string source = (folder / ("source" + GetParam().extension)).string();
    const std::string target = (folder / ("target" + GetParam().extension)).string();
    GetParam().make(source, folder.string());

    TExif reader;
    ASSERT_TRUE(WriteExifDate(reader, source, target, {"DateTimeOriginal"}, {"2019:05:04 14:02:40"}));

    exiftool::Tags before = withoutFileSystemTags(exiftool::readTags(source));
    exiftool::Tags after = withoutFileSystemTags(exiftool::readTags(target));
    EXPECT_EQ(before.at("ExifIFD:DateTimeOriginal"), "2019:05:04 13:22:10");
    EXPECT_EQ(after.at("ExifIFD:DateTimeOriginal"), "2019:05:04 14:02:40");
    before.erase("ExifIFD:DateTimeOriginal");
    after.erase("ExifIFD:DateTimeOriginal");
    EXPECT_EQ(after, before);
    EXPECT_EQ(reader.DateTimeOriginal, "2019:05:04 13:22:10");
}

INSTANTIATE_TEST_SUITE_P(CameraLayouts, DateRewriteSeenByExiftool, ::testing::ValuesIn(cameraLayouts()),
                         [](const auto& named) { return named.param.name; });

}  // namespace
