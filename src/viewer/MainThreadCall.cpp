// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainThreadCall.h"

#include <utility>

namespace lumora {

void MainThreadCall::call(const std::function<void()>& work)
{
    std::unique_lock lock(mutex_);
    pending_ = &work;
    done_ = false;
    changed_.notify_all();
    QMetaObject::invokeMethod(this, "servePending", Qt::QueuedConnection);
    changed_.wait(lock, [this] { return done_; });
}

void MainThreadCall::finish()
{
    const std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

bool MainThreadCall::finished() const
{
    const std::lock_guard lock(mutex_);
    return finished_;
}

void MainThreadCall::servePending()
{
    std::unique_lock lock(mutex_);
    // Taken out before it runs, so that a second wake-up (the posted one after
    // a waiting main thread has served the call already) finds nothing to do.
    const std::function<void()>* work = std::exchange(pending_, nullptr);
    if (!work)
        return;
    lock.unlock();
    (*work)();
    lock.lock();
    done_ = true;
    changed_.notify_all();
}

void MainThreadCall::serveUntilFinished()
{
    std::unique_lock lock(mutex_);
    while (!finished_) {
        changed_.wait(lock, [this] { return pending_ != nullptr || finished_; });
        if (pending_) {
            lock.unlock();
            servePending();
            lock.lock();
        }
    }
}

}  // namespace lumora
