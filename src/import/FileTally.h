// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace lumora {

// The files of paths by extension, for a message: ".ARW (2), .MOV (1)".
// Extensions compare without regard to case and are shown in upper case,
// the most frequent first; a name without one counts as "ohne Endung".
QString ExtensionTally(const QStringList& paths);

}  // namespace lumora
