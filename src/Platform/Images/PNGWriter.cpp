#include "Platform/Images/PNGWriter.h"

#include "Platform/Localization.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <cmath>

namespace vantle::platform::images {

EncodedData PNGWriter::encode(const QImage& image, double dpi) {
    const QString failed = localized("The PNG picture could not be made.");
    // pHYs counts whole pixels per metre: 72 dpi is 2835, 144 dpi 5669.
    const double dotsPerMetre = std::round(dpi / 0.0254);
    if (image.isNull() || !std::isfinite(dotsPerMetre) || dotsPerMetre < 1 || dotsPerMetre > 0x7fffffff)
        return {{}, failed};
    QImage withResolution = image;
    withResolution.setDotsPerMeterX(int(dotsPerMetre));
    withResolution.setDotsPerMeterY(int(dotsPerMetre));
    // Pictures are drawn in sRGB; saying so keeps the Mac from guessing another colour space.
    if (!withResolution.colorSpace().isValid())
        withResolution.setColorSpace(QColorSpace(QColorSpace::SRgb));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(withResolution))
        return {{}, failed + QLatin1Char(' ') + writer.errorString()};
    return {std::move(bytes), {}};
}

QString PNGWriter::writeFile(const QString& path, const QImage& image, double dpi) {
    return writeFileAtomically(path, encode(image, dpi));
}

} // namespace vantle::platform::images
