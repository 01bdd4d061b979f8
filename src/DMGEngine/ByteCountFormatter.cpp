#include "DMGEngine/ByteCountFormatter.h"

#include "Platform/Localization.h"

#include <QLocale>
#include <array>
#include <cmath>

namespace vantle::ByteCountFormatter {

QString fileStyle(qint64 bytes) {
    if (bytes == 0)
        return localized("Zero KB");
    if (bytes == 1 || bytes == -1)
        return localized("%1 byte").arg(bytes);
    if (std::llabs(bytes) < 1000)
        return localized("%1 bytes").arg(bytes);

    struct Unit {
        const char* pattern;
        int decimals;
    };
    static const std::array<Unit, 6> kUnits{
        {{"%1 KB", 0}, {"%1 MB", 1}, {"%1 GB", 2}, {"%1 TB", 2}, {"%1 PB", 2}, {"%1 EB", 2}}};
    double value = double(bytes) / 1000;
    size_t unit = 0;
    // Move up while the rounded value would show 1000 or more of this unit.
    while (unit + 1 < kUnits.size()) {
        const double scale = std::pow(10.0, kUnits[unit].decimals);
        if (std::abs(std::round(value * scale) / scale) < 1000)
            break;
        value /= 1000;
        ++unit;
    }
    QString number = QLocale::c().toString(value, 'f', kUnits[unit].decimals);
    if (number.contains(u'.')) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(u'.'))
            number.chop(1);
    }
    return localized(kUnits[unit].pattern).arg(number);
}

} // namespace vantle::ByteCountFormatter
