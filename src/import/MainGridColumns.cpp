// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainGridColumns.h"

namespace lumora {

// Each entry gives a column's title, width, alignment and a function that makes the cell text from
// the record and its row number; "Warnung" gets an empty function because the import check fills
// its texts.
std::vector<GridColumn> MainGridColumns()
{
    // The shared alignment of the text columns: left and vertically centred, while "Row" is
    // right-aligned and "Mark" centred.
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // The window finds "Mark" and "Warnung" by title, not by position.
    return {
        {QStringLiteral("Row"), 32, Qt::AlignRight | Qt::AlignVCenter,
         [](const TBildrecord&, int row) { return QString::number(row); }},
        {QStringLiteral("Aufnahmedatum"), 120, left,
         [](const TBildrecord& e, int) { return e.AufnahmedatumZeit; }},
        {QStringLiteral("Filename"), 100, left, [](const TBildrecord& e, int) { return e.FileName; }},
        {QStringLiteral("Zielpfad"), 380, left, [](const TBildrecord& e, int) { return e.TargetFolder; }},
        {QStringLiteral("Zielname"), 260, left, [](const TBildrecord& e, int) { return e.TargetName; }},
        // The window draws the mark as an icon over this text.
        {import::kSpalteMark, 36, Qt::AlignCenter,
         [](const TBildrecord& e, int) { return markText(e.Mark); }},
        {import::kSpalteWarnung, 239, left, {}},
    };
}

}  // namespace lumora
