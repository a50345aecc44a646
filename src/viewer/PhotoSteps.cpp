// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoSteps.h"

#include "Bildrecord.h"
#include "Helpers.h"

#include <algorithm>

namespace lumora {

int NextPhotoRow(const TPhotoList& list, int current, int lastRow, int step, bool refineMode)
{
    // The grid may show fewer rows than its list holds, never more.
    lastRow = std::min(lastRow, list.lastIndex());
    int first = current + step;
    if (step < 0)
        first = std::min(first, lastRow);  // a list rebuilt shorter under the viewer
    for (int i = first; i >= 1 && i <= lastRow; i += step) {
        if (refineMode && list[i].Mark == PhotoMark::None)
            continue;
        // The viewer never rests on a RAW file: it cannot show one.
        if (isJpg(list[i].Path))
            return i;
    }
    return 0;
}

}  // namespace lumora
