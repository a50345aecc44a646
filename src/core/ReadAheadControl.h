// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lumora {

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
};

}  // namespace lumora
