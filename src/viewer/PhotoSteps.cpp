// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoSteps.h"

#include "Bildrecord.h"
#include "Marks.h"

#include <algorithm>

namespace lumora {

bool ViewerShowsRow(const TPhotoList& list, int i, RawRows raw)
{
    if (list[i].Kind == FileKind::Jpg)
        return true;
    if (raw == RawRows::Skipped)
        return false;
    // The shot's files lie side by side in a list sorted by name, but a grid
    // sorted by another column scatters them: the whole list is asked.
    const std::vector<int> companions = FindCompanions(list, i);
    return std::none_of(companions.begin(), companions.end(),
                        [&list](int j) { return list[j].Kind == FileKind::Jpg; });
}

int NextPhotoRow(const TPhotoList& list, int current, int lastRow, int step, bool refineMode, RawRows raw)
{
    // The grid may show fewer rows than its list holds, never more.
    lastRow = std::min(lastRow, list.lastIndex());
    int first = current + step;
    if (step < 0)
        first = std::min(first, lastRow);  // a list rebuilt shorter under the viewer
    for (int i = first; i >= 1 && i <= lastRow; i += step) {
        if (refineMode && list[i].Mark == PhotoMark::None)
            continue;
        if (ViewerShowsRow(list, i, raw))
            return i;
    }
    return 0;
}

}  // namespace lumora
