// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>
#include <vector>

namespace lumora {

// The shell sort the photo lists have always been sorted with, over
// positions 1 .. k of order (position 0 is the list's header): gap k/2,
// halved down to 1; within a gap an element moves down while it is not
// strictly after its predecessor at gap distance. Elements equal in every
// key are exchanged too, so the order of such photos comes from this
// procedure; a library sort would order them differently.
template <typename StrictlyBefore>
void ShellSort(std::vector<int>& order, StrictlyBefore strictlyBefore)
{
    const auto at = [&](int position) { return order[static_cast<std::size_t>(position)]; };
    const int k = static_cast<int>(order.size()) - 1;
    for (int g = k / 2; g > 0; g /= 2) {
        for (int i = g + 1; i <= k; ++i) {
            for (int j = i - g; j > 0; j -= g) {
                if (strictlyBefore(at(j), at(j + g)))
                    break;
                std::swap(order[static_cast<std::size_t>(j)],
                          order[static_cast<std::size_t>(j) + static_cast<std::size_t>(g)]);
            }
        }
    }
}

}  // namespace lumora
