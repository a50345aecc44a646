// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SyncDate.h"
#include "SyncRecord.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace lumora {

class AppState;
class Logs;
class UserDialogs;
struct SettingsValues;

// One source folder of the synchronisation.
struct SyncSourceInput {
    QString folder;  // without a trailing "/"
    bool subfolders = false;
};

// Empties the list to its header and reads the photos of both folders into
// it: every JPG and every file with a RAW extension, with the capture date,
// camera data and thumbnail of its metadata (a RAW file without one: a
// thumbnail from its embedded previews). Source 2 photos start with
// their capture date as NewDate. Shows the progress window per folder
// (without "Abbruch": reading is not stopped half way). False after a
// message when a file's metadata cannot be read; the list is then empty.
bool readSyncSources(AppState& app, const SyncSourceInput& source1, const SyncSourceInput& source2,
                     SyncList& list);

// NewDate and NewDateTime of a photo: its capture date, shifted by the
// offset for source 2. False, with NewDate " unbekannt", when the capture
// date cannot be read.
bool makeNewDate(SyncRecord& photo, const SyncOffset& offset);

// The window's texts that name the photos.
struct SyncNamingInput {
    QString Zielpfad;  // without a trailing "/"
    QString Prefix;
    QString Importdatum;
    QString Quellpfad1;
    QString Quellpfad2;
    SyncOffset offset;
};

// The first two photos of the sorted list (their indices) that would get
// one target path.
struct SameTarget {
    std::size_t first = 0;
    std::size_t second = 0;
};

struct SyncArrangement {
    bool named = false;     // false: no folder format, the grid stays empty
    QString folderName;     // below Zielpfad
    bool datesRead = true;  // false: a photo's capture date was unreadable
    std::optional<SameTarget> sameTarget;
};

// Shifts the dates, sorts the photos by new date, name stem and kind (JPG
// before RAW), and gives each its difference to the other source, its target
// folder and its target name. A JPG and its RAW file (same name stem and
// capture date, next to each other) share one running number. Photos that
// would get one target path are marked TargetTaken, and the first pair is
// named in the result.
SyncArrangement arrangeSyncList(SyncList& list, const SyncNamingInput& input, const SettingsValues& settings,
                                UserDialogs& dialogs, Logs& logs);

}  // namespace lumora
