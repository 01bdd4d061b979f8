#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace vantle {

// A moment in the Mac's abbreviated date style with the shortened time, as the locale writes them:
// "Dec 17, 2026 at 5:40 AM" in American English. Qt has no abbreviated style, so the date is the
// locale's long form without its weekday and with the month's short name; the time is the
// locale's short form, hours and minutes.
QString abbreviatedDateTime(const QDateTime& moment, const QLocale& locale = QLocale());

// The formats abbreviatedDateTime() uses: "MMM d, yyyy" and "h:mm AP" in American English.
QString abbreviatedDateFormat(const QLocale& locale);
QString shortenedTimeFormat(const QLocale& locale);

} // namespace vantle
