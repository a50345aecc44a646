// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The texts of core that files of more than one subsystem show. A text that
// one file alone shows stays in that file.
namespace lumora::core {

// The program's version: the main window's title, the info window, and the
// settings' "Version", by which a start after an update is told apart.
inline const QString kVersionText = QStringLiteral("4.0.2");

// Shown when "Ordnerformat" names no scheme this program knows; the import
// and the synchronisation both build folder names by it.
inline const QString kOrdnerformatNichtDefiniert =
    QStringLiteral("Ordnerformat ist nicht definiert. Prüfen Sie die Voreinstellungen.");

}  // namespace lumora::core
