// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace lumora {

// Every byte the metadata reader takes from a file comes through here. The
// cursor behaves like a file stream (a position that seek() may put anywhere,
// reads that advance it) and checks each read against the file size once, so
// the walks above it need no range checks of their own. Reads are served from
// a window of the file kept in memory, which turns the many small reads of a
// walk into a few large ones. The window's memory is lent by the owner, who
// keeps it from file to file; the cursor never reads what an earlier file
// left in it.
class ByteCursor {
public:
    // type is what the caller's look at path found just before: a file that
    // is not a regular one is refused without being opened, as opening a
    // FIFO would block. windowSize is how much the cursor reads at once
    // when asked for less: the default suits the metadata at the start of a
    // photo; a walk that jumps through a large file takes a smaller one. Throws
    // ExifError (Open).
    static constexpr std::size_t kDefaultWindow = std::size_t{64} * 1024;
    ByteCursor(const std::string& path, std::filesystem::file_type type, std::vector<std::uint8_t>& window,
               std::size_t windowSize = kDefaultWindow);
    ~ByteCursor();
    ByteCursor(const ByteCursor&) = delete;
    ByteCursor& operator=(const ByteCursor&) = delete;

    std::int64_t size() const { return size_; }
    std::int64_t pos() const { return pos_; }
    void seek(std::int64_t position) { pos_ = position; }

    // All n bytes or ExifError (Read); the position moves on by n.
    void read(void* target, std::size_t n);
    // As many of the n bytes as the file holds from here; the position moves
    // on by the number returned.
    std::size_t readSome(void* target, std::size_t n);

    std::uint8_t u8();
    std::uint16_t u16(bool bigEndian);
    std::uint32_t u32(bool bigEndian);

    // The n bytes at position, without moving; valid until the next call.
    // ExifError (Read) when they do not all lie inside the file.
    std::span<const std::uint8_t> view(std::int64_t position, std::size_t n);
    // Like view(), but an empty span instead of an error.
    std::span<const std::uint8_t> tryView(std::int64_t position, std::size_t n);

private:
    bool inside(std::int64_t position, std::size_t n) const;
    [[noreturn]] void fail(std::int64_t position, std::size_t n) const;
    void load(std::int64_t position, std::size_t n);

    std::FILE* file_ = nullptr;
    std::int64_t size_ = 0;
    std::int64_t pos_ = 0;
    std::vector<std::uint8_t>& window_;
    std::size_t windowSize_;
    std::int64_t windowStart_ = 0;
    std::size_t windowLength_ = 0;
};

inline std::uint16_t get16(const std::uint8_t* p, bool bigEndian)
{
    return bigEndian ? static_cast<std::uint16_t>(p[0] << 8 | p[1])
                     : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
}

inline std::uint32_t get32(const std::uint8_t* p, bool bigEndian)
{
    if (bigEndian)
        return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

}  // namespace lumora
