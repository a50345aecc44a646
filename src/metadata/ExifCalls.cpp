// SPDX-License-Identifier: GPL-3.0-or-later
// The two entry points the rest of the program calls.
#include "exifvelden.h"

namespace lumora {

// The reader itself answers false for a file that does not exist, so the
// entry points test for the file through it rather than with a look of their
// own. The file may also vanish between that test and the read; in both cases
// the fields must not keep the previous file's values.

bool ReadExifFile(TExif& ExifReader, const std::string& FileName, ExifMode Mode)
{
    if (!ExifReader.ReadMetadata(FileName, Mode)) {
        ExifReader.ClearFields();
        return false;
    }
    return true;
}

bool WriteExifDate(TExif& ExifReader, const std::string& FileName, const std::string& OutFileName,
                   const std::vector<std::string>& Names, const std::vector<std::string>& Values)
{
    if (!ExifReader.WriteDateCopy(FileName, OutFileName, Names, Values)) {
        ExifReader.ClearFields();
        return false;
    }
    return true;
}

bool WriteExifDate(TExif& ExifReader, const std::string& FileName, const ByteSink& out,
                   const std::vector<std::string>& Names, const std::vector<std::string>& Values)
{
    if (!ExifReader.WriteDateCopy(FileName, out, Names, Values)) {
        ExifReader.ClearFields();
        return false;
    }
    return true;
}

}  // namespace lumora
