// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace lumora {

// The light red of everything the user has to mend: an unusable entry, a
// photo that will not be imported, a missing source folder, a row in error.
inline const QColor kErrorColour{233, 182, 182};

}  // namespace lumora
