// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace lumora {

TempHome::TempHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lumora-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot create a temporary HOME");
    root_ = buffer.data();
    setenv("HOME", root_.c_str(), 1);
    // The XDG folders are set but not created: code must cope with their absence.
    setenv("XDG_CONFIG_HOME", (root_ + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root_ + "/.cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ + "/.local/share").c_str(), 1);
    // Qt wants a private runtime folder; the temporary root is one (0700).
    setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
}

TempHome::~TempHome()
{
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

}  // namespace lumora
