// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncDate.h"

#include <QDate>

namespace lumora {

namespace {
constexpr std::int64_t kDay = 86400;

const QDate& epoch()
{
    // Built on first use.
    static const QDate date(1899, 12, 30);
    return date;
}

// Days rounded towards minus infinity, so that times before the epoch keep
// a time of day between 0 and 86399.
std::int64_t floorDays(std::int64_t seconds)
{
    // -1 second gives -((1 + 86399) / 86400) = -1 day, leaving a time of 86399, which is 23:59:59
    // on 1899-12-29.
    return seconds >= 0 ? seconds / kDay : -((-seconds + kDay - 1) / kDay);
}

QString twoDigits(std::int64_t value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The digits at [from, from + count) as a number; nothing if one is not a digit.
std::optional<int> digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    // The caller has already checked the length of 19, so every index read here lies inside the
    // text.
    for (qsizetype i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}
}  // namespace

std::optional<std::int64_t> readExifDate(const QString& text)
{
    const QStringView t = QStringView(text).trimmed();
    // The separators sit at fixed places in "yyyy:mm:dd hh:nn:ss", and the text is checked after
    // trimming.
    if (t.size() != 19 || t[4] != u':' || t[7] != u':' || t[10] != u' ' || t[13] != u':' || t[16] != u':')
        return std::nullopt;
    const auto year = digitsAt(t, 0, 4);
    const auto month = digitsAt(t, 5, 2);
    const auto day = digitsAt(t, 8, 2);
    const auto hour = digitsAt(t, 11, 2);
    const auto minute = digitsAt(t, 14, 2);
    const auto second = digitsAt(t, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    // A month or day out of range, such as 2023:02:30, gives an invalid QDate, which the check
    // below rejects.
    const QDate date(*year, *month, *day);
    // Year 0 has no place in the calendar (cameras write "0000:00:00" for
    // no date); QDate counts it as 1 BC.
    if (!date.isValid() || *year == 0 || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    // "1900:01:01 00:00:10" is 2 days after the epoch, so the result is 2 * 86400 + 10 = 172810.
    return epoch().daysTo(date) * kDay + std::int64_t{*hour} * 3600 + std::int64_t{*minute} * 60 + *second;
}

std::int64_t ParseExifDate(const QString& text)
{
    // 0 is also the value of 1899:12:30 00:00:00 itself, so a reader of the result cannot tell
    // that date from an unreadable one.
    return readExifDate(text).value_or(0);
}

QString formatExifDate(std::int64_t seconds)
{
    const std::int64_t days = floorDays(seconds);
    const std::int64_t time = seconds - days * kDay;
    const QDate date = epoch().addDays(days);
    // The year is zero-padded to four digits and each other part to two.
    return QStringLiteral("%1:%2:%3 %4:%5:%6")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(twoDigits(date.month()), twoDigits(date.day()), twoDigits(time / 3600),
             twoDigits(time / 60 % 60), twoDigits(time % 60));
}

std::int64_t SyncOffset::totalSeconds() const
{
    // The direction's sign applies to the whole sum: Back with 1 day and 2 hours gives -93600.
    const std::int64_t total = days * kDay + hours * 3600 + minutes * 60 + seconds;
    return direction == OffsetDirection::Back ? -total : total;
}

std::int64_t offsetFieldValue(const QString& text)
{
    // toLongLong yields 0 for an empty or non-numeric text, and "00" reads as 0.
    return text.toLongLong();
}

SyncOffset offsetFromFields(OffsetDirection direction, const QString& t, const QString& h, const QString& m,
                            const QString& s)
{
    return {direction, offsetFieldValue(t), offsetFieldValue(h), offsetFieldValue(m), offsetFieldValue(s)};
}

QString formatSpan(std::int64_t seconds)
{
    const std::int64_t magnitude = seconds < 0 ? -seconds : seconds;
    // -90061 has magnitude 90061, which is 1 day and 3661 seconds, printed as "1 01:01:01".
    const std::int64_t time = magnitude % kDay;
    return QStringLiteral("%1 %2:%3:%4")
        .arg(magnitude / kDay)
        .arg(twoDigits(time / 3600), twoDigits(time / 60 % 60), twoDigits(time % 60));
}

}  // namespace lumora
