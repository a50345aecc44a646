// SPDX-License-Identifier: GPL-3.0-or-later
#include "OffsetFields.h"

#include "SyncDate.h"

namespace lumora {

namespace {
// Maps a unit to its edit text; Seconds leaves the switch and shares the final return, so any
// other value also lands on the seconds text.
QString& field(OffsetFields& fields, OffsetUnit unit)
{
    switch (unit) {
        case OffsetUnit::Days:
            return fields.T;
        case OffsetUnit::Hours:
            return fields.H;
        case OffsetUnit::Minutes:
            return fields.M;
        case OffsetUnit::Seconds:
            break;
    }
    return fields.S;
}
}  // namespace

bool stepOffset(OffsetFields& fields, OffsetUnit unit, int step)
{
    QString& text = field(fields, unit);
    const std::int64_t value = offsetFieldValue(text) + step;
    if (unit == OffsetUnit::Days) {
        if (value < 0) {
            text = QStringLiteral("0");
            return false;
        }
        text = QString::number(value);
        return true;
    }
    const std::int64_t limit = unit == OffsetUnit::Hours ? 23 : 59;
    // The next larger unit is one enum value lower, so this needs the order Days, Hours, Minutes,
    // Seconds; Days never get here.
    const auto larger = static_cast<OffsetUnit>(static_cast<int>(unit) - 1);
    // Minutes at 59 stepped +1: the text becomes "0" and the hours step +1.
    if (value > limit) {
        text = QStringLiteral("0");
        return stepOffset(fields, larger, 1);
    }
    // All fields "0", seconds stepped -1: S becomes "59", M "59", H "23", then the days go below
    // 0, are set to "0", and false comes back through every level.
    if (value < 0) {
        text = QString::number(limit);
        return stepOffset(fields, larger, -1);
    }
    text = QString::number(value);
    return true;
}

bool offsetFieldTooLarge(const QString& text)
{
    return offsetFieldValue(text) > 59;
}

OffsetDirection reversed(OffsetDirection direction)
{
    return direction == OffsetDirection::Forward ? OffsetDirection::Back : OffsetDirection::Forward;
}

}  // namespace lumora
