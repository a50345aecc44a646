// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace lumora {

class TPhotoList;

// The row the viewer steps to from row current, in direction step (+1 or -1),
// among the rows 1 to lastRow: the next JPG, and in refine mode the next
// marked JPG. 0 when there is none before the end.
int NextPhotoRow(const TPhotoList& list, int current, int lastRow, int step, bool refineMode);

// The notices at the two ends of the list.
inline const QString kLastPhotoReached = QStringLiteral("das letzte Bild (JPG) ist erreicht.");
inline const QString kFirstPhotoReached = QStringLiteral("das erste Bild (JPG) ist erreicht.");

}  // namespace lumora
