// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace lumora {

// A camera card as the scan meets it, made at run time in a temporary folder
// that goes again with the object: DCIM/100CANON, DCIM/101CANON, ... each
// with up to 100 shots, every shot an IMG_nnnn.JPG and its IMG_nnnn.CR2, all
// with camera metadata, a thumbnail and their own capture time.
class Card {
public:
    Card(int shots, std::size_t rawBytes);
    ~Card();
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;

    const std::filesystem::path& folder() const { return card_; }
    // A folder beside the card that the scan can take as its target.
    const std::filesystem::path& archive() const { return archive_; }
    const std::filesystem::path& root() const { return root_; }
    const std::vector<std::string>& files() const { return files_; }

private:
    std::filesystem::path root_;
    std::filesystem::path card_;
    std::filesystem::path archive_;
    std::vector<std::string> files_;
};

}  // namespace lumora
