// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lumora {

class PhotoGrid;
class TPhotoList;

// What the program outside the viewer needs of the read-ahead. Its thread
// decodes into the records of the active list, so it must be gone before a
// list changes its length or the active list is rebound; a list built
// afresh also drops the images and the range of the list before it.
class ReadAheadControl {
public:
    virtual ~ReadAheadControl() = default;

    // Asks the thread to stop and waits for its end; nothing when none runs.
    virtual void StopThread() = 0;
    // Drops the decoded images of the active list; only while no thread runs.
    virtual void FreeAllImages() = 0;
    // Forgets the range read so far.
    virtual void resetRange() = 0;
    // Binds the active list and grid (through the AppState) to those of the
    // window that has just become active: one of the AppState's three lists
    // and that window's grid. Frees the images of the list bound so far.
    virtual void SwitchFilelistpointer(TPhotoList& list, PhotoGrid* windowGrid) = 0;
    // Moves the read-ahead to a row of the active list: computes the range
    // around it and, when the running thread's range no longer serves, frees
    // the images outside the new range and starts a thread for it.
    virtual void BildbereichVorlesen(int row) = 0;
};

}  // namespace lumora
