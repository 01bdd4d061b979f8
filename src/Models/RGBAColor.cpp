#include "Models/RGBAColor.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

#include <algorithm>
#include <cmath>

namespace vantle {

const RGBAColor RGBAColor::white{1, 1, 1, 1};

RGBAColor RGBAColor::fromBytes(int red, int green, int blue, double alpha) {
    return {red / 255.0, green / 255.0, blue / 255.0, alpha};
}

QString RGBAColor::hexString() const {
    // Components outside 0…1 are clamped and non-finite ones read as 0, so the text always
    // has exactly six digits.
    const auto digits = [](double component) {
        if (!std::isfinite(component))
            component = 0;
        const double scaled = std::clamp(std::round(component * 255.0), 0.0, 255.0);
        return QStringLiteral("%1").arg(int(scaled), 2, 16, QLatin1Char('0')).toUpper();
    };
    return u'#' + digits(red) + digits(green) + digits(blue);
}

RGBAColor RGBAColor::fromJson(const JSONReader& reader) {
    return {reader.number(QStringLiteral("red")), reader.number(QStringLiteral("green")),
            reader.number(QStringLiteral("blue")), reader.number(QStringLiteral("alpha"))};
}

void RGBAColor::toJson(JSONWriter& writer) const {
    writer.number(QStringLiteral("red"), red);
    writer.number(QStringLiteral("green"), green);
    writer.number(QStringLiteral("blue"), blue);
    writer.number(QStringLiteral("alpha"), alpha);
}

size_t qHash(const RGBAColor& color, size_t seed) {
    return ValueHasher(seed).add(color.red).add(color.green).add(color.blue).add(color.alpha).result();
}

} // namespace vantle
