// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace lumora {

// Shortens comma-separated hierarchical subjects: an entry directly followed
// by a longer one that starts with it is left out, so only the deepest entry
// of such a run is shown ("Tiere,Tiere|Hund" gives "Tiere|Hund").
QString FormatHierarchicalSubject(const QString& text);

}  // namespace lumora
