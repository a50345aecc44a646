// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace lumora {

// The one way a read or a date rewrite fails. what() is a German sentence
// without the file name; callers put the file name in front for their message.
class ExifError : public std::runtime_error {
public:
    enum class Kind {
        Open,   // the file exists but cannot be opened or is no regular file
        Read,   // a read that the walk cannot do without reached past the end
        Write,  // the target of the date rewrite could not be written
    };

    ExifError(Kind kind, const std::string& message, std::int64_t position = -1)
        : std::runtime_error(message), kind_(kind), position_(position)
    {
    }

    Kind kind() const { return kind_; }
    // File position of the failed read, -1 when it does not apply.
    std::int64_t position() const { return position_; }

private:
    Kind kind_;
    std::int64_t position_;
};

}  // namespace lumora
