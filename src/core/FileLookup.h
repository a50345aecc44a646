// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace lumora {

// The existing file at folder + "/" + relative, each part of relative
// matched without regard to letter case. Where the program looks a file up
// by a name it built (a companion in the JPG or RAW folder), the name on disk
// was chosen by a camera or by a system whose names ignore case: IMG_0042.JPG
// must answer for the built IMG_0042.jpg. The exact spelling wins over one
// that differs in case; among several that differ, the first in name order.
// Empty when none exists.
QString FindFileIgnoringCase(const QString& folder, const QString& relative);

}  // namespace lumora
