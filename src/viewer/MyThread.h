// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ImageLoader.h"
#include "MainThreadCall.h"
#include "PhotoSteps.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <stop_token>
#include <thread>

namespace lumora {

class ReadAhead;

// The read-ahead thread. It decodes the images of the range it is given when
// created, first forward from the start row to the range's end, then
// backward to just above its start, and reports each step through
// OnShowStatus on the main thread. What else it shares with the program (the
// read-ahead count, the range it forgets when stopped) it reads and writes
// inside calls on the main thread; the records it decodes follow readFoto's
// claim rule.
//
// It starts running when constructed. Destroying it asks it to stop, serves
// its pending calls while it winds down, and waits for its end.
class TMyThread {
public:
    using StatusHandler = std::function<void(const QString&)>;
    using MemoryProbe = std::function<std::int32_t()>;

    struct Range {
        int min = 0;
        int max = 0;
        int startRow = 0;
    };
    // How the images are decoded and how many bytes of them the list may
    // hold: the thread stops reading ahead once the images held, those it
    // found at its start included, would pass byteBudget. It reads only the
    // rows the viewer shows (raw).
    struct Decoding {
        JpegDecoder decode;
        QSize fitInto;
        qint64 byteBudget = 0;
        qint64 bytesHeld = 0;
        RawRows raw = RawRows::Skipped;
    };

    TMyThread(ReadAhead& host, TPhotoList& list, Range range, StatusHandler onShowStatus,
              MemoryProbe memoryLoad, Decoding decoding);
    ~TMyThread();
    TMyThread(const TMyThread&) = delete;
    TMyThread& operator=(const TMyThread&) = delete;

    // Both passes are done (or it was stopped); the object stays until freed.
    bool finished() const { return calls_.finished(); }

private:
    void Execute(const std::stop_token& stop);
    // One pass; false when the thread was asked to stop on the way.
    bool readPass(const std::stop_token& stop, int& row, int step);
    // Whether one more image like the last one would pass the byte budget.
    bool budgetSpent() const;
    void onMain(const std::function<void()>& work) { calls_.call(work); }
    void show();

    ReadAhead& host_;
    TPhotoList& list_;
    const StatusHandler OnShowStatus;
    const MemoryProbe memoryLoad_;
    const Decoding decoding_;
    qint64 bytesHeld_;
    qint64 lastImageBytes_ = 0;

    QString StatusText;
    int fmin;
    int fmax;
    const int StartRow;

    MainThreadCall calls_;
    std::jthread thread_;  // last: it starts once everything above exists
};

}  // namespace lumora
