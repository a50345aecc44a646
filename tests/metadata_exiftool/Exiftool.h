// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// Runs the exiftool program, without a shell, as the independent writer and
// reader of realistic metadata.
namespace exiftool {

// The program's path, or nothing when it is not installed.
std::optional<std::string> find();

// Runs exiftool with the arguments and returns what it printed on stdout.
// Throws std::runtime_error when it cannot run or exits with an error.
std::string run(const std::vector<std::string>& args);

// Every tag exiftool finds in the file, as "Group1:Name" -> numeric value
// (-n); list items are joined by ",".
using Tags = std::map<std::string, std::string>;
Tags readTags(const std::string& file);

}  // namespace exiftool
