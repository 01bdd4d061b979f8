#pragma once

#include <QDateTime>
#include <QString>

namespace vantle::platform {

// A moment told against another the way the Mac's relative date formatter tells it with named
// presentation and wide units: the largest whole calendar unit between the two, counted in the
// time zone of `now` ("2 hours ago", "in 3 days"), with the named forms for one of a day, week,
// month or year ("yesterday", "next week", "last month") and "now" within a second. An invalid
// moment gives an empty text.
QString relativeDateText(const QDateTime& date, const QDateTime& now);

} // namespace vantle::platform
