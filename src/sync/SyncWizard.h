// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SyncDate.h"
#include "SyncRecord.h"

#include <QString>

#include <optional>

namespace lumora {

class UserDialogs;

// The offset the wizard measured, as the direction label and the four
// edits show it.
struct WizardOffset {
    OffsetDirection direction = OffsetDirection::Forward;
    QString T;        // whole days, without leading zeros
    QString H, M, S;  // two digits each
};

// The offset that makes the second date equal the first: date1 - date2 in
// direction and magnitude. An unreadable date counts as 0.
WizardOffset measureOffset(const QString& date1, const QString& date2);

// The two-click helper that measures the clock offset from a pair of photos
// taken at the same moment: one of source 1, then one of source 2. Every
// refusal ends it with "Vorgang abgebrochen".
class SyncWizard {
public:
    enum class State { Off, WaitingForSource1, WaitingForSource2 };

    // The "Synchronisationshelfer" button.
    void start(UserDialogs& dialogs);
    // A click on a photo of the grid. Gives the offset once both photos are
    // chosen and the user goes on.
    std::optional<WizardOffset> photoClicked(const SyncRecord& photo, UserDialogs& dialogs);

    State state() const { return state_; }

private:
    bool askWeiter(UserDialogs& dialogs, const QString& text);
    void stop();

    State state_ = State::Off;
    QString WizardDate1;
    QString WizardDate2;
};

}  // namespace lumora
