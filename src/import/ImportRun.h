// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AppState.h"
#include "ImportRecord.h"
#include "Naming.h"
#include "SafeCopy.h"

#include <QString>

#include <functional>
#include <optional>

namespace lumora {

// The main window's controls that the run reads.
struct ImportRunInput {
    QString Zielpfad;                                     // EditZielpfad
    NumberingMode Nummerierung = NumberingMode::Manuell;  // ComboNummerierung
    bool QuelleLoeschen = false;                          // CheckQuelleLoeschen "Quelle nach Import löschen"
    int gridRowCount = 0;                                 // StringGrid1's rows, the title row included
    // EditSicherungspfad: the root of a second archive that gets every photo
    // too; empty: none.
    QString Sicherungspfad = {};
    // Where the photos of a complete run are noted, so that a later scan
    // knows them; none: not noted.
    ImportRecord* record = nullptr;
    // EditQuellpfad, as the scan read it, and CheckUnterordner: no second
    // archive on the source's disk, and what stayed there after the sources
    // were deleted.
    QString Quellpfad = {};
    bool Unterordner = false;
};

// What the run asks of the main window while it runs. Every member may be
// left empty.
struct ImportRunWindow {
    std::function<void()> disableImport;           // btnImport
    std::function<void(bool enabled)> setEnabled;  // the whole main window
    std::function<void()> clearGrid;               // down to its title row
};

enum class ImportRunEnd {
    Stopped,  // cancelled or failed; the grid keeps its rows
    Beenden,  // "Ja", or the question closed: close the main window
    Weiter,   // "Nein": empty the filter edits, colour the next-number edit, scan again
};

struct ImportRunResult {
    ImportRunEnd end = ImportRunEnd::Stopped;
    int copied = 0;
    int deleted = 0;
    // ImportFailed after a failure, for the grid's warning title; none otherwise.
    std::optional<WarnLevel> ListWarningLevel;
    // After a complete run: the next-number edit's new text.
    QString NaechsteNummer;
};

// The "Import" button: copies every photo of app.fileliste whose ImportFlag
// is Import (rows 1 .. gridRowCount-1) to TargetFolder/TargetName, creating the
// import folder and its RAW and JPG subfolders, with the progress window and
// its "Abbruch". No copy ever replaces a file, and the sources are deleted
// (when asked) only after every copy of the run is on disk and of its
// source's size. With "ImportPruefen" on, and always when the sources are
// to be deleted, each copy is also read back from the disk and compared
// with its source by content before it gets its name. Once every copy is
// on disk, and before any source is deleted, the photos whose copies were
// compared by content are noted in input.record; a photo copied with the
// size check alone ("ImportPruefen" off, sources kept) is not noted, since
// a later scan that skipped it would trust a copy nobody compared. Then
// carries the running number on and asks whether the program shall end;
// after deleting the sources the question counts the files left in the
// source folder (and its subfolders, with Unterordner), by extension. A
// failure stops the run at once with its message; nothing is undone. A
// copy that fails and a cancel say, when the sources were to go, that none
// went.
//
// With a second archive each source is read once and copied to both, under
// the same folder and file names; a photo gets its names only when both
// copies are good, and a source goes only when both are on their disks.
// Before it makes a folder the run checks the second archive
// (SecondArchiveProblem) and the room on both disks (SpaceProblem), and
// stops with the message.
//
// Before the first copy the run removes the temporary files that killed
// runs left (ours, and locked by no running copy) from every folder it
// writes to and from the import folders of the last seven days in the
// target root. system: the calls of the copies a test makes fail.
ImportRunResult runImport(AppState& app, const ImportRunInput& input, const NamingState& naming,
                          const ImportRunWindow& window,
                          const SafeCopy::System& system = SafeCopy::kRealSystem);

// The closing question's text; left: after the sources were deleted, the
// files still in the source folder, which it counts by extension
// (ExtensionTally).
QString ImportSummary(int copied, int deleted, std::optional<QStringList> left = std::nullopt);

}  // namespace lumora
