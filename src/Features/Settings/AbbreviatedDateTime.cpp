#include "Features/Settings/AbbreviatedDateTime.h"

#include "Platform/Localization.h"

#include <QRegularExpression>

namespace vantle {

QString abbreviatedDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::LongFormat);
    // The weekday leads ("dddd, MMMM d, yyyy") or ends ("yyyy年M月d日dddd") the long form; its
    // separator goes with it.
    static const QRegularExpression weekday(QStringLiteral("^dddd[\\s,،]*|[\\s,،]*dddd$"));
    format.remove(weekday);
    format.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    return format.trimmed();
}

QString shortenedTimeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // The C locale's short time still has seconds ("HH:mm:ss").
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?(\\.z+)?"));
    format.remove(seconds);
    return format;
}

QString abbreviatedDateTime(const QDateTime& moment, const QLocale& locale) {
    return localized("%1 at %2")
        .arg(locale.toString(moment.date(), abbreviatedDateFormat(locale)),
             locale.toString(moment.time(), shortenedTimeFormat(locale)));
}

} // namespace vantle
