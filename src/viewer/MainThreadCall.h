// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace lumora {

// Lets a worker thread run a piece of work on the main thread and wait until
// it has run, in a way that a main thread which is itself waiting for that
// worker still serves: the work is posted to the main thread's event loop,
// and serveUntilFinished() runs it too while it waits for the worker's end.
// So a main thread that stops the worker never locks up on a worker that sits
// in such a call.
//
// Everything the two threads share goes through the mutex below; only the
// wake-up travels through Qt's event queue, by method name, so no object of
// ours crosses threads behind the back of the thread checker.
//
// The object lives in the main thread. The work must not stop the worker.
class MainThreadCall : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Worker side: returns once work has run on the main thread.
    void call(const std::function<void()>& work);
    // Worker side, its last act: no call follows.
    void finish();

    // Main side.
    bool finished() const;
    // Runs the worker's calls until it has called finish().
    void serveUntilFinished();

private:
    Q_INVOKABLE void servePending();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* pending_ = nullptr;
    bool done_ = false;
    bool finished_ = false;
};

}  // namespace lumora
