// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bildrecord.h"
#include "PhotoSteps.h"

namespace lumora {

// The rows to hold decoded around a row: about n photos the viewer shows,
// half before and half after it. Only those count (JPG records, and the RAW
// records raw lets the viewer show), so RAW companions in the list do not
// shrink the range; near the start of the list the part before the row is
// short and the part after it grows by as much.
struct ReadRange {
    int min = 0;
    int max = 0;
    friend bool operator==(const ReadRange&, const ReadRange&) = default;
};

// For a row between 1 and the list's last index.
ReadRange computeReadRange(const TPhotoList& list, int row, int n, RawRows raw);

// Whether a move to row needs a new read-ahead thread, given the range the
// running one works on (oldMin, oldMax). Forward: once the row comes within
// a quarter of n of the range's end. Backward: only once the row has fallen
// more than a quarter of n below the range's start, so that stepping back a
// little keeps the images already read. Row 1 always starts afresh.
bool needsNewThread(int row, int oldMin, int oldMax, int n);

}  // namespace lumora
