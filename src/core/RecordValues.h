// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace lumora {

// The flags, kinds, marks and levels of a photo record. Inside the program
// they are these enums; their letters and digits exist only where the program
// meets the outside (a grid cell, a log line, the database).

// A photo's mark: "M" keep (export, import only marked), "D" delete
// candidate, "F" file missing (a keyword-search result), or none.
enum class PhotoMark { None, Keep, Delete, Missing };
// The mark's letter as a grid cell or a log line shows it; empty for none.
QString markText(PhotoMark mark);

// "0" JPG, "1" RAW. Ordered as the lists sort: JPG before RAW.
enum class FileKind { Jpg, Raw };

// Whether the import check selected the photo: "J" / "N".
enum class ImportChoice { Skip, Import };

// The warning level of a record and of the whole main list. Levels compare
// as numbers: a higher level blocks more.
enum class WarnLevel {
    None = 0,           // "0" no problem
    RawWithoutJpg = 2,  // "2" a RAW file lacks its JPG
    TargetExists = 3,   // "3" a target file is taken
    ImportFailed = 4,   // "4" the last import failed
};

// Reorganisation: "1" a file of the master folder, "0" a companion. Ordered
// as the reorganisation sorts: a master after a companion compares greater.
enum class ReorgRole { Companion, Master };

// Reorganisation verdict shown in the column "Meldung": "Master",
// "Bleibt bestehen", "Wird gelöscht"; none before the classification.
enum class ReorgVerdict { None, Master, Stays, Deleted };
// The verdict as the column "Meldung" shows it; empty for none.
QString reorgVerdictText(ReorgVerdict verdict);

// Reorganisation: "D" when the companion will be deleted, else empty.
enum class ReorgDeletion { None, Delete };

}  // namespace lumora
