// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace lumora {

// The 64-bit content hash that vouches for a copy: computed over the bytes of
// a source as they are read for the copy, and again over the copy as it is
// read back from the disk. Not a protection against anyone who wants two
// files to look alike, only against bytes the way to the disk changed.
//
// XXH3 (64 bits) rather than XXH64: over a 24 MB file in 1 MB pieces, on the
// two-core build machine, XXH3 ran at 3.8 to 8.8 GB/s and XXH64 at 4.4 to
// 7.9 GB/s (noisy, other builds were running; quiet it was XXH3 8.8 against
// XXH64 7.9). Both are far beyond any disk a photo comes from or goes to;
// XXH3 is the faster where vector units are wider and the one xxHash
// recommends for new uses.
class ContentHash {
public:
    ContentHash();
    ~ContentHash();
    ContentHash(const ContentHash&) = delete;
    ContentHash& operator=(const ContentHash&) = delete;

    void add(const void* bytes, std::size_t size);
    // The hash of everything added so far.
    std::uint64_t value() const;

    // The hash of bytes at hand in one piece: the same value as add() and
    // value() give, without the state a stream of pieces needs.
    static std::uint64_t of(const void* bytes, std::size_t size);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace lumora
