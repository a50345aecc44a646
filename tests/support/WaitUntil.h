// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <functional>

namespace lumora {

// The least time any wait for a state is given. The suite runs on two cores,
// often beside a parallel build, where a window can take many seconds to show
// and a first database set-up minutes; a wait that gives up early fails a
// sound program. A fault still ends the wait long before ctest's time-out.
inline constexpr int kBusyMachineLimitMs = 180'000;

// Lets the main thread's events run until the condition holds or the limit
// has passed; returns the condition, for ASSERT_TRUE. The limit only keeps a
// fault from hanging the suite: a limit given below kBusyMachineLimitMs is
// raised to it.
inline bool waitUntil(const std::function<bool()>& condition, int limitMs = kBusyMachineLimitMs)
{
    QDeadlineTimer deadline(std::max(limitMs, kBusyMachineLimitMs));
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::usleep(200);  // other threads get the core between rounds
    }
    return condition();
}

// Lets the main thread's events run for a while, for what has no state to
// wait for (events the X server may still send, a pointer that must rest).
inline void letEventsRun(int durationMs)
{
    QDeadlineTimer deadline(durationMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::usleep(200);
    }
}

}  // namespace lumora
