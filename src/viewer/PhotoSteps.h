// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lumora {

class TPhotoList;

// The row the viewer steps to from row current, in direction step (+1 or -1),
// among the rows 1 to lastRow: the next JPG, and in refine mode the next
// marked JPG. 0 when there is none before the end.
int NextPhotoRow(const TPhotoList& list, int current, int lastRow, int step, bool refineMode);

}  // namespace lumora
