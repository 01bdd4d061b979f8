/*
 * Words the distance between two moments. The earlier and the later are put in order, the largest
 * whole unit between them is found, and the direction is kept apart as a flag that only picks the
 * wording. A count of one tries a named form first, and everything else gets a counted phrase.
 */
#include "Platform/RelativeDateText.h"

#include "Platform/Localization.h"

#include <QLocale>
#include <QTimeZone>

namespace vantle::platform {

namespace {

enum class Unit { year, month, week, day, hour, minute, second };

// The count is at least 1 in every unit but the second, where 0 means less than a whole second.
struct Amount {
    Unit unit;
    qint64 count;
};

// Whole calendar units from `from` to the later `to`, largest first, as a calendar counts them:
// 31 January plus one month is the end of February, so months and years are stepped, not divided.
Amount largestUnit(const QDateTime& from, const QDateTime& to) {
    // The difference in year numbers can be one too many, and the loop takes it back. From 15
    // December 2023 to 10 January 2024 at the same hour, years go from 1 to 0, months from 1 to 0,
    // and 26 days remain, which make 3 weeks.
    qint64 years = to.date().year() - from.date().year();
    while (years > 0 && from.addYears(int(years)) > to)
        --years;
    if (years > 0)
        return {Unit::year, years};
    qint64 months = (to.date().year() - from.date().year()) * 12 + to.date().month() - from.date().month();
    while (months > 0 && from.addMonths(int(months)) > to)
        --months;
    if (months > 0)
        return {Unit::month, months};
    // daysTo counts changes of date, not full days: 23:00 to 01:00 gives 1, which the loop lowers
    // to 0, so the answer is 2 hours.
    qint64 days = from.date().daysTo(to.date());
    while (days > 0 && from.addDays(days) > to)
        --days;
    // Division drops the rest, so 13 days count as 1 week and get the named form.
    if (days >= 7)
        return {Unit::week, days / 7};
    if (days > 0)
        return {Unit::day, days};
    const qint64 seconds = from.secsTo(to);
    if (seconds >= 3600)
        return {Unit::hour, seconds / 3600};
    if (seconds >= 60)
        return {Unit::minute, seconds / 60};
    return {Unit::second, seconds};
}

QString named(Unit unit, bool past) {
    switch (unit) {
    case Unit::year:
        return past ? localized("last year") : localized("next year");
    case Unit::month:
        return past ? localized("last month") : localized("next month");
    case Unit::week:
        return past ? localized("last week") : localized("next week");
    case Unit::day:
        return past ? localized("yesterday") : localized("tomorrow");
    default:
        // Hours, minutes and seconds have no named form; the empty text sends the caller on to the
        // counted one.
        return {};
    }
}

QString counted(Unit unit, qint64 count, bool past) {
    const bool one = count == 1;
    const char* text = nullptr;
    switch (unit) {
    case Unit::year:
        text = past ? (one ? "%1 year ago" : "%1 years ago") : (one ? "in %1 year" : "in %1 years");
        break;
    case Unit::month:
        text = past ? (one ? "%1 month ago" : "%1 months ago") : (one ? "in %1 month" : "in %1 months");
        break;
    case Unit::week:
        text = past ? (one ? "%1 week ago" : "%1 weeks ago") : (one ? "in %1 week" : "in %1 weeks");
        break;
    case Unit::day:
        text = past ? (one ? "%1 day ago" : "%1 days ago") : (one ? "in %1 day" : "in %1 days");
        break;
    case Unit::hour:
        text = past ? (one ? "%1 hour ago" : "%1 hours ago") : (one ? "in %1 hour" : "in %1 hours");
        break;
    case Unit::minute:
        text = past ? (one ? "%1 minute ago" : "%1 minutes ago") : (one ? "in %1 minute" : "in %1 minutes");
        break;
    case Unit::second:
        text = past ? (one ? "%1 second ago" : "%1 seconds ago") : (one ? "in %1 second" : "in %1 seconds");
        break;
    }
    // Each phrase is looked up whole, with its direction and singular or plural already chosen,
    // and the number is put in afterwards in the locale's own digits.
    return localized(text).arg(QLocale().toString(count));
}

} // namespace

QString relativeDateText(const QDateTime& date, const QDateTime& now) {
    if (!date.isValid() || !now.isValid())
        return {};
    // Counted in the zone of `now`, so "yesterday" follows the user's own calendar days.
    const QDateTime moment = date.toTimeZone(now.timeZone());
    const bool past = moment < now;
    // largestUnit needs the earlier moment first: its loops only step down from a positive guess,
    // so swapped moments would give a negative count of seconds.
    const Amount amount = past ? largestUnit(moment, now) : largestUnit(now, moment);
    if (amount.unit == Unit::second && amount.count == 0)
        return localized("now");
    if (amount.count == 1) {
        const QString name = named(amount.unit, past);
        if (!name.isEmpty())
            return name;
    }
    return counted(amount.unit, amount.count, past);
}

} // namespace vantle::platform
