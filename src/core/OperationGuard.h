// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AppState.h"

namespace lumora {

// Scans, naming runs and imports let the window system's events through
// while they run, so a click could start another one inside them. Each holds
// this guard for as long as it runs; one that finds another running does not
// start.
class OperationGuard {
public:
    explicit OperationGuard(AppState& app) : app_(app), entered_(!app.OperationRunning)
    {
        app_.OperationRunning = true;
    }
    ~OperationGuard()
    {
        if (entered_)
            app_.OperationRunning = false;
    }
    OperationGuard(const OperationGuard&) = delete;
    OperationGuard& operator=(const OperationGuard&) = delete;

    // False when another operation was running: the caller returns at once.
    bool entered() const { return entered_; }

private:
    AppState& app_;
    const bool entered_;
};

}  // namespace lumora
