// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The texts of the import that more than one file shows. A text that one
// file alone shows stays in that file.
namespace lumora::import {

// Titles of two columns of the main window's grid; the window finds the
// columns by them.
inline const QString kSpalteMark = QStringLiteral("Mark");
inline const QString kSpalteWarnung = QStringLiteral("Warnung");

}  // namespace lumora::import
