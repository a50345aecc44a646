// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

namespace lumora {

// Lets the main thread's events run until the condition holds or the limit
// has passed; returns the condition, for ASSERT_TRUE. The limit only keeps a
// fault from hanging the suite: use one far above what the wait needs.
inline bool waitUntil(const std::function<bool()>& condition, int limitMs)
{
    QDeadlineTimer deadline(limitMs);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::usleep(200);  // other threads get the core between rounds
    }
    return condition();
}

}  // namespace lumora
