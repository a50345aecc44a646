// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SettingsValues.h"

namespace lumora {

class TPhotoList;

// Which RAW rows the viewer shows (setting "RAWimVollbild").
enum class RawRows {
    Skipped,     // none: the viewer steps over every RAW row to the next JPG
    WithoutJpg,  // those whose shot has no JPG in the list, from their preview
};

inline RawRows RawRowsOf(const SettingsValues& settings)
{
    return settings.RAWimVollbild ? RawRows::WithoutJpg : RawRows::Skipped;
}

// Whether the viewer shows row i (1 .. lastIndex): every JPG, and a RAW row
// only where raw allows it. A RAW row whose JPG partner (same stem, same
// capture time) is in the list is always stepped over: the JPG shows the
// same shot, and a mark on it marks the RAW file too.
bool ViewerShowsRow(const TPhotoList& list, int i, RawRows raw);

// The row the viewer steps to from row current, in direction step (+1 or -1),
// among the rows 1 to lastRow: the next row it shows, and in refine mode the
// next marked one. 0 when there is none before the end.
int NextPhotoRow(const TPhotoList& list, int current, int lastRow, int step, bool refineMode, RawRows raw);

}  // namespace lumora
