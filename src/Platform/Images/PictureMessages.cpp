#include "Platform/Images/PictureMessages.h"

#include "Platform/Images/ImageLimits.h"
#include "Platform/Localization.h"

namespace vantle::platform::images {

QString damagedPictureMessage(const QString& detail) {
    QString message = localized("The picture is damaged or incomplete.");
    if (!detail.isEmpty())
        message += QLatin1Char(' ') + detail;
    return message;
}

QString pictureTooLargeMessage(qint64 width, qint64 height) {
    return localized(
               "The picture is too large (%1 × %2 pixels). Vantle opens pictures of up to %3 megapixels "
               "and %4 pixels on a side.")
        .arg(width)
        .arg(height)
        .arg(ImageLimits::kMaxPixels / 1'000'000)
        .arg(ImageLimits::kMaxSide);
}

} // namespace vantle::platform::images
