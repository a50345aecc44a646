// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContentHash.h"

// The state's layout, so that State can hold it.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

namespace lumora {

struct ContentHash::State {
    XXH3_state_t xxh;
};

ContentHash::ContentHash() : state_(std::make_unique<State>())
{
    XXH3_64bits_reset(&state_->xxh);
}

ContentHash::~ContentHash() = default;

void ContentHash::add(const void* bytes, std::size_t size)
{
    XXH3_64bits_update(&state_->xxh, bytes, size);
}

std::uint64_t ContentHash::value() const
{
    return XXH3_64bits_digest(&state_->xxh);
}

std::uint64_t ContentHash::of(const void* bytes, std::size_t size)
{
    return XXH3_64bits(bytes, size);
}

}  // namespace lumora
