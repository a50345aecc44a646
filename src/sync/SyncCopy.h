// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SafeCopy.h"
#include "SyncRecord.h"

#include <QString>

#include <functional>

namespace lumora {

class AppState;

// Creates path with every missing folder above it, one level at a time.
// False, with errno set, when one cannot be made.
bool ForceTargetDirectory(const QString& path);

struct SyncCopyInput {
    QString Zielpfad;           // without a trailing "/"
    QString folderName;         // the new folder below Zielpfad
    bool rewriteDates = false;  // checkExifDatumAendern
    // The synchronisation window, disabled while the copy runs.
    std::function<void(bool enabled)> setEnabled;
    // The system calls of the copy; tests make the flush fail.
    SafeCopy::System system = SafeCopy::kRealSystem;
};

enum class SyncCopyEnd {
    RootExists,  // nothing was copied, the window stays as it was
    Cancelled,   // "Abbruch": the window stays open
    Failed,      // a folder or a copy could not be made: "Systemfehler"
    Done,        // every photo copied and on disk: the window closes
};

struct SyncCopyResult {
    SyncCopyEnd end = SyncCopyEnd::RootExists;
    int copied = 0;
};

// Copies every photo of the list to TargetDir/TargetName below a new folder,
// with the progress window and its "Abbruch". Photos of source 2 get their
// new capture date written into the copy when asked. No copy replaces a
// file: a name that is taken stops the run with its message. The final
// count is shown only once every copy is flushed to disk. Nothing is undone
// after a failure; the messages ask the user to clean up.
SyncCopyResult runSyncCopy(AppState& app, const SyncList& list, const SyncCopyInput& input);

}  // namespace lumora
