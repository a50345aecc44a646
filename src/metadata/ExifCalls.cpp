// SPDX-License-Identifier: GPL-3.0-or-later
// The two entry points the rest of the program calls.
#include "exifvelden.h"

#include <filesystem>

bool ReadExifFile(TExif& ExifReader, const std::string& FileName, const std::string& Mode)
{
    std::error_code ec;
    // The file may also vanish between this test and the read; in both cases
    // the fields must not keep the previous file's values.
    if (!std::filesystem::exists(FileName, ec) ||
        !ExifReader.ReadMetadata(FileName, "keinOutpotfile", Mode, {"testEntry0"}, {"testValue0"})) {
        ExifReader.ClearFields();
        return false;
    }
    return true;
}

bool WriteExifDate(TExif& ExifReader, const std::string& FileName, const std::string& OutFileName,
                   const std::vector<std::string>& Names, const std::vector<std::string>& Values)
{
    std::error_code ec;
    if (!std::filesystem::exists(FileName, ec) ||
        !ExifReader.ReadMetadata(FileName, OutFileName, "write", Names, Values)) {
        ExifReader.ClearFields();
        return false;
    }
    return true;
}
