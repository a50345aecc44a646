// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bildrecord.h"
#include "ImportRoots.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace lumora {

// The main window's selection controls.
struct ImportSelection {
    bool CheckMarkierte = false;  // "nur markierte importieren"
    bool RadioRAW = false;
    bool RadioJPG = false;
    bool RadioALLE = false;
    // "bereits importierte überspringen": photos found in the record of
    // imports are left out.
    bool CheckBereitsImportierte = false;
};

struct ImportCheckResult {
    // The text of the column "Warnung" for each grid row; index 0 is the
    // title row and stays empty.
    std::vector<QString> Warnung;
    // The highest level of the rows: none, a RAW without its JPG, or a
    // target taken.
    WarnLevel ListWarningLevel = WarnLevel::None;
    int ok = 0;  // selected rows whose target is free
    bool importEnabled = false;
};

// Decides for grid rows 1 .. gridRowCount-1 (element r of list for row r)
// whether the photo is imported: writes ImportFlag and WarningLevel (none,
// RAW without JPG, target exists) of each record. A selected photo whose target
// file exists, or whose target another selected photo above it already
// takes, blocks the whole import; a RAW file without its JPG is only
// flagged. With a second archive in roots, a target taken there blocks the
// import as well. A photo found in the record of imports says "bereits importiert"
// where it would say whether it is imported; with CheckBereitsImportierte it
// is not imported, and its target blocks nothing.
ImportCheckResult checkImport(TPhotoList& list, int gridRowCount, const ImportSelection& selection,
                              const ImportRoots& roots = {});

// How the cell of the column "Warnung" is drawn; no value means the
// grid's default.
struct WarningCellColours {
    std::optional<QColor> background;
    std::optional<QColor> text;
};
WarningCellColours WarningCellColoursFor(const TBildrecord& e, WarnLevel listWarningLevel);
// The text colour of the title of the column "Warnung".
std::optional<QColor> WarningTitleColour(WarnLevel listWarningLevel);

}  // namespace lumora
