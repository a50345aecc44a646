// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteCursor.h"

#include "ExifError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace lumora {

// The default window is large enough for the segment headers, the EXIF block
// and a typical thumbnail of a JPEG in one read.
ByteCursor::ByteCursor(const std::string& path, std::filesystem::file_type type,
                       std::vector<std::uint8_t>& window, std::size_t windowSize)
    : window_(window), windowSize_(windowSize)
{
    if (type != std::filesystem::file_type::regular)
        throw ExifError(ExifError::Kind::Open, "Die Datei ist keine normale Datei.");
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_)
        throw ExifError(ExifError::Kind::Open,
                        "Die Datei kann nicht geöffnet werden: " + std::generic_category().message(errno));
    // Unbuffered, so each load reads straight into the window instead of also filling a second
    // stdio buffer.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    // A failed fseek and a failed ftell both give -1, and the check below catches either.
    const long size = std::fseek(file_, 0, SEEK_END) == 0 ? std::ftell(file_) : -1;
    if (size < 0) {
        // The destructor does not run when the constructor throws, so the file is closed here.
        std::fclose(file_);
        throw ExifError(ExifError::Kind::Open, "Die Dateigröße ist nicht lesbar.");
    }
    size_ = size;
}

ByteCursor::~ByteCursor()
{
    std::fclose(file_);
}

// n is compared with size_ first so that size_ - n cannot go negative. With size 100: position 96
// and n 4 pass (96 <= 96), but n 5 fails.
bool ByteCursor::inside(std::int64_t position, std::size_t n) const
{
    // Subtractive, so that no sum can wrap.
    return position >= 0 && n <= static_cast<std::uint64_t>(size_) &&
           position <= size_ - static_cast<std::int64_t>(n);
}

void ByteCursor::fail(std::int64_t position, std::size_t n) const
{
    throw ExifError(ExifError::Kind::Read,
                    "Lesefehler: " + std::to_string(n) + " Bytes ab Position " + std::to_string(position) +
                        " liegen nicht in der Datei (" + std::to_string(size_) + " Bytes).",
                    position);
}

void ByteCursor::load(std::int64_t position, std::size_t n)
{
    // A hit needs the whole range inside the loaded bytes. windowLength_ starts at 0, so a new
    // cursor always reads and never serves bytes an earlier file left in the lent buffer.
    if (position >= windowStart_ && static_cast<std::uint64_t>(position - windowStart_) + n <= windowLength_)
        return;
    // With windowSize 4096, size 10000, position 9000 and n 12, this reads min(4096, 1000) = 1000
    // bytes. A request larger than the window reads exactly n.
    const std::size_t length = std::max(n, static_cast<std::size_t>(std::min<std::int64_t>(
                                               static_cast<std::int64_t>(windowSize_), size_ - position)));
    // The buffer only grows, so its capacity is kept from file to file.
    if (window_.size() < length)
        window_.resize(length);
    // The window is emptied before seeking, so a failure below leaves no stale window that a later
    // hit could use.
    windowLength_ = 0;
    if (std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0)
        fail(position, n);
    const std::size_t got = std::fread(window_.data(), 1, length, file_);
    if (got < n)  // the file shrank while we read it
        fail(position, n);
    windowStart_ = position;
    windowLength_ = got;
}

std::span<const std::uint8_t> ByteCursor::view(std::int64_t position, std::size_t n)
{
    if (!inside(position, n))
        fail(position, n);
    // An empty range needs no read; inside() has already allowed positions up to size_.
    if (n == 0)
        return {};
    load(position, n);
    // The span points into window_, and the next load may overwrite or reallocate it.
    return {window_.data() + (position - windowStart_), n};
}

std::span<const std::uint8_t> ByteCursor::tryView(std::int64_t position, std::size_t n)
{
    if (!inside(position, n))
        return {};
    return view(position, n);
}

void ByteCursor::read(void* target, std::size_t n)
{
    const auto bytes = view(pos_, n);
    if (n > 0)
        std::memcpy(target, bytes.data(), n);
    // pos_ advances only after view succeeds, so a thrown read leaves the position unchanged.
    pos_ += static_cast<std::int64_t>(n);
}

std::size_t ByteCursor::readSome(void* target, std::size_t n)
{
    if (pos_ < 0 || pos_ >= size_)
        return 0;
    // Clamped to the bytes left, so the read below stays inside the file.
    const std::size_t available =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), size_ - pos_));
    read(target, available);
    return available;
}

std::uint8_t ByteCursor::u8()
{
    std::uint8_t b;
    read(&b, 1);
    return b;
}

std::uint16_t ByteCursor::u16(bool bigEndian)
{
    std::uint8_t b[2];
    read(b, 2);
    return get16(b, bigEndian);
}

std::uint32_t ByteCursor::u32(bool bigEndian)
{
    std::uint8_t b[4];
    read(b, 4);
    return get32(b, bigEndian);
}

}  // namespace lumora
