#pragma once

#include <QLocale>
#include <QString>

namespace vantle {

// A fraction as a whole percentage the way `locale` writes one: its digits, its percent sign and
// where that sign goes, with the space some languages put before it ("150%" in English, "150 %"
// in German with a no-break space, "150 %" in French with a narrow one, "%150" in Turkish). The
// percentage is rounded half away from zero (1.126 is 113%). Qt knows a locale's percent sign but
// not where it goes; ICU, which Qt itself uses for locale data, knows both. NaN and infinities give
// no text at all, as NumberText::percent.
QString localePercent(double fraction, const QLocale& locale = QLocale());

} // namespace vantle
