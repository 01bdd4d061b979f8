#include "Platform/LocalePercent.h"

#include <cmath>
#include <memory>
#include <unicode/unum.h>

namespace vantle {

QString localePercent(double fraction, const QLocale& locale) {
    if (!std::isfinite(fraction * 100))
        return {};
    // ICU keeps the sign of a negative number that rounds to zero: "-0%" says nothing a "0%" does not.
    if (std::round(fraction * 100) == 0)
        fraction = 0;
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.name().toLatin1();
    const std::unique_ptr<UNumberFormat, decltype(&unum_close)> format(
        unum_open(UNUM_PERCENT, nullptr, 0, name.constData(), nullptr, &status), &unum_close);
    if (U_FAILURE(status))
        return {};
    unum_setAttribute(format.get(), UNUM_MAX_FRACTION_DIGITS, 0);
    // ICU's "half up" rounds halves away from zero.
    unum_setAttribute(format.get(), UNUM_ROUNDING_MODE, UNUM_ROUND_HALFUP);
    UChar text[64];
    const int32_t length = unum_formatDouble(format.get(), fraction, text, 64, nullptr, &status);
    if (U_FAILURE(status) || length > 64)
        return {};
    return QString(reinterpret_cast<const QChar*>(text), length);
}

} // namespace vantle
