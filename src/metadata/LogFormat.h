// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumora {

// Number texts of the metadata log: decimal, or upper-case hexadecimal with a
// fixed number of digits. Independent of the process locale.

inline void appendHex(std::string& text, std::uint32_t value, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::size_t end = text.size() + static_cast<std::size_t>(digits);
    text.resize(end, '0');
    for (std::size_t i = end; i > end - static_cast<std::size_t>(digits); --i) {
        text[i - 1] = kDigits[value & 0xF];
        value >>= 4;
    }
}

inline std::string hex(std::uint32_t value, int digits)
{
    std::string text;
    appendHex(text, value, digits);
    return text;
}

struct Hex {
    std::uint32_t value;
    int digits;
};

// One piece of a log line: a text, a decimal number or a Hex. The reader
// writes a line per step of a walk, so the pieces are put together in one
// buffer that keeps its memory from line to line instead of in temporary
// strings. A plain char is refused: it would be unclear whether it means a
// character or a number.
class LogPart {
public:
    LogPart(std::string_view text) : text_(text) {}
    LogPart(const char* text) : text_(text) {}
    LogPart(const std::string& text) : text_(text) {}
    LogPart(Hex value) : kind_(Kind::Hex), unsigned_(value.value), digits_(value.digits) {}
    template <std::integral T>
    requires(!std::same_as<T, char> && !std::same_as<T, bool>) LogPart(T value)
    {
        if constexpr (std::signed_integral<T>) {
            kind_ = Kind::Signed;
            signed_ = value;  // NOLINT(bugprone-signed-char-misuse): a signed byte is logged as its number
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = value;
        }
    }

    void appendTo(std::string& line) const
    {
        char buffer[24];
        switch (kind_) {
            case Kind::Text:
                line.append(text_);
                return;
            case Kind::Hex:
                appendHex(line, static_cast<std::uint32_t>(unsigned_), digits_);
                return;
            case Kind::Signed:
                line.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, signed_).ptr);
                return;
            case Kind::Unsigned:
                line.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, unsigned_).ptr);
                return;
        }
    }

private:
    enum class Kind { Text, Hex, Signed, Unsigned };
    Kind kind_ = Kind::Text;
    std::string_view text_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    int digits_ = 0;
};

}  // namespace lumora
