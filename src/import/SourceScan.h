// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "InputCheck.h"

#include <QString>

namespace lumora {

class AppState;

// What the scan takes from the main window.
struct ScanInput {
    QString Quellpfad;         // EditQuellpfad
    QString Zielpfad;          // EditZielpfad
    QString Prefix;            // EditPrefix
    bool Unterordner = false;  // CheckUnterordner
    FilterRange filter;        // EditFilterVon, EditFilterBis, FilterFromDate, FilterToDate
    QString Sicherungspfad;    // EditSicherungspfad
};

enum class ScanEnd {
    InputError,  // a folder is missing: nothing was scanned
    Cancelled,   // "Abbruch": fileliste keeps its former photos
    SourceGone,  // the card went away mid-scan; the message is shown already
    Done,        // fileliste holds the new photos
};

struct ScanResult {
    ScanEnd end = ScanEnd::InputError;
    // How the window colours the four edits (from checkInput).
    EingabeResult eingabe;
    // The source text as the scan used it, without a trailing "/"; the
    // source edit shows it.
    QString Quellpfad;
    // The window fills its grid from fileliste (FileListe_to_Stringrid) only
    // after a finished scan; otherwise the grid stays empty and "Import" and
    // "Vollbild" stay disabled.
    bool fillGrid = false;
    int accepted = 0;  // photos found, before the filter range
};

// Builds fileliste from the source folder: stops the read-ahead and frees its
// images, walks the folder (and its subfolders when asked), reads each JPG
// and RAW file's metadata and thumbnail, sorts by capture text, name stem and
// kind (JPG before RAW), and keeps the photos inside the filter range.
// Progress and "Abbruch" go through app.dialogs; the metadata log starts
// afresh. A file whose metadata cannot be read keeps its name fields and an
// empty capture text. Files and folders that the walk could not list are
// missing from the list; one message after the scan says how many, names the
// first and why. Files that are neither JPG nor RAW are not listed; one
// message after the scan counts them by extension and says where to add a
// RAW extension.
//
// Before the call the window empties its grid, disables "Import" and
// "Vollbild" and sets ListWarningLevel to "0".
ScanResult scanSource(AppState& app, const ScanInput& input);

}  // namespace lumora
