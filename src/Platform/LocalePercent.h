#pragma once

#include <QLocale>
#include <QString>

namespace vantle {

// The one way a percentage is shown or spoken: a fraction as a whole percentage the way `locale`
// writes one, its digits, its percent sign and where that sign goes, with the space some languages
// put before it ("150%" in English, "150 %" in German and French with a no-break space, "%150" in
// Turkish). The percentage is rounded half away from zero (1.126 is 113%). Nothing is clamped: a
// zoom of 4 is "400%", so a view whose fraction lies in 0…1 clamps it itself. Qt knows a locale's
// percent sign but not where it goes; ICU, which Qt itself uses for locale data, knows both. NaN,
// infinities and percentages too long to write give no text at all: a progress or zoom that is not
// a number has nothing to show.
QString localePercent(double fraction, const QLocale& locale = QLocale());

} // namespace vantle
