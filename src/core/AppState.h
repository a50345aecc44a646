// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bildrecord.h"
#include "DesktopShell.h"
#include "Logs.h"
#include "ReadAheadControl.h"
#include "SettingsStore.h"
#include "SettingsValues.h"
#include "UserDialogs.h"

#include <exifvelden.h>

#include <QObject>

#include <memory>

namespace lumora {

class PhotoGrid;

// What the mark counter of the main window shows.
struct MarkCounters {
    bool visible = false;
    int marked = 0;    // "M"
    int excluded = 0;  // "D"
};

// The program-wide state: the settings values, the three photo lists, the
// active list and grid, the progress flag and the logs. main() creates one
// and hands it to every window; a test builds its own.
class AppState : public QObject {
    Q_OBJECT
public:
    AppState(UserDialogs& dialogs, DesktopShell& shell, QObject* parent = nullptr);
    ~AppState() override;

    UserDialogs& dialogs;
    DesktopShell& shell;
    SettingsStore store;
    SettingsValues settings;
    Logs logs;

    TPhotoList fileliste{QStringLiteral("Fileliste")};
    TPhotoList suchliste{QStringLiteral("Suchliste")};
    TPhotoList reorgliste{QStringLiteral("Reorgliste")};

    // The list and grid of the window that is active; the viewer, the
    // read-ahead and the mark routines always work on these.
    TPhotoList& activeList() const { return *FileListPointer; }
    PhotoGrid* activeGrid() const { return activeGrid_; }
    // The only ways to rebind them: both stop the read-ahead thread first,
    // which decodes into the records of the list bound so far.
    void bindActive(TPhotoList& list, PhotoGrid* grid);
    void bindActiveList(TPhotoList& list);  // the active grid stays

    // The read-ahead of the program; one that does nothing until the real one
    // attaches itself. While attached, every change of a list's length stops
    // its thread first.
    ReadAheadControl& readAhead() const { return *readAhead_; }
    void attachReadAhead(ReadAheadControl* readAhead);

    // Set by the progress window's "Abbruch"; reset and read by long operations.
    bool ProgressCancelled = false;
    // A scan, naming run or import is running (OperationGuard).
    bool OperationRunning = false;

    // The program's one metadata reader; it traces into the metadata log.
    TExif ExifReader;

    MarkCounters markCounters;

    // The viewer's step modes, switched in the main window and not stored.
    bool RefineMode = false;
    bool DoubleStepMode = false;

private:
    class NoReadAhead;

    TPhotoList* FileListPointer = &fileliste;
    PhotoGrid* activeGrid_ = nullptr;
    std::unique_ptr<NoReadAhead> noReadAhead_;
    ReadAheadControl* readAhead_;

signals:
    // The mark counter of the main window is to be redrawn.
    void markCountersChanged();
    // A mark of the active list changed; the viewer redraws its indicator.
    void markIndicatorChanged();
    // The active list and grid were bound (again).
    void activeBound();
};

}  // namespace lumora
