// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SyncDate.h"

#include <QString>

namespace lumora {

// The texts of the four offset edits: days, hours, minutes, seconds.
struct OffsetFields {
    QString T = QStringLiteral("00");
    QString H = QStringLiteral("00");
    QString M = QStringLiteral("00");
    QString S = QStringLiteral("00");
};

enum class OffsetUnit { Days, Hours, Minutes, Seconds };

// One click of an up/down button (step +1 or -1). Seconds and minutes run
// 0 .. 59 and hours 0 .. 23; passing a limit wraps the field round and
// carries one into the next larger field, on up to the days. Days have no
// upper limit and stop at 0: false then, and the caller tells the user.
// The changed fields are written without leading zeros.
bool stepOffset(OffsetFields& fields, OffsetUnit unit, int step);

// A typed hours, minutes or seconds value the field does not take (the hours
// field too is held to 59, as it always was).
bool offsetFieldTooLarge(const QString& text);

// The direction label's click.
OffsetDirection reversed(OffsetDirection direction);

}  // namespace lumora
