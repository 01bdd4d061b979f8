#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace vantle {

// The one date form of every file the application writes: ISO 8601 internet date-time in UTC
// with whole seconds, such as 2025-03-01T10:00:00Z.
namespace InternetDateTime {

// The text of a date, fractions of a second dropped. None for an invalid date or a year outside
// 0000 to 9999, which the form cannot hold.
std::optional<QString> format(const QDateTime& date);

// Reads exactly the internet date-time form: full date, "T", hours, minutes and seconds with
// colons, no fraction, and "Z" or a "+hh:mm" / "-hh:mm" offset. QDateTime's own ISO reader also
// takes fractions and bare dates, which other readers of these files refuse.
std::optional<QDateTime> parse(const QString& text);

} // namespace InternetDateTime
} // namespace vantle
