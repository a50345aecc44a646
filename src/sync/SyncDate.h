// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace lumora {

// Dates of the synchronisation are counted in whole seconds since
// 1899-12-30 00:00:00, so that shifting a date and subtracting two dates are
// exact: a sum of fractions of a day can land a hair below the true second
// and print one second early.

// "yyyy:mm:dd hh:nn:ss" (spaces around it allowed) as seconds; nothing for
// a text that is not such a date or not a valid one.
std::optional<std::int64_t> readExifDate(const QString& text);

// The wizard's reading of a capture date: an unreadable date counts as 0.
std::int64_t ParseExifDate(const QString& text);

// Seconds as "yyyy:mm:dd hh:nn:ss".
QString formatExifDate(std::int64_t seconds);

// Which way the offset moves the dates of source 2: to later dates, or back
// to earlier ones.
enum class OffsetDirection { Forward, Back };

// The time offset of source 2 as the four fields and the direction show it.
struct SyncOffset {
    OffsetDirection direction = OffsetDirection::Forward;
    std::int64_t days = 0;
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;

    std::int64_t totalSeconds() const;
};

// A field's number; an emptied field counts as 0.
std::int64_t offsetFieldValue(const QString& text);

// The offset in the direction shown, from the texts of EditT, EditH, EditM,
// EditS.
SyncOffset offsetFromFields(OffsetDirection direction, const QString& t, const QString& h, const QString& m,
                            const QString& s);

// The length of a span of seconds, whichever its sign, as
// "<whole days> hh:nn:ss": the grid's difference to the other camera's
// preceding photo, and the wizard's offset.
QString formatSpan(std::int64_t seconds);

}  // namespace lumora
