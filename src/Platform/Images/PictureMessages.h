#pragma once

#include <QString>
#include <QtGlobal>

namespace vantle::platform::images {

// The sentences every decoder refuses a picture with, so the user reads the same words whatever
// the format.
QString damagedPictureMessage(const QString& detail = {});
QString pictureTooLargeMessage(qint64 width, qint64 height);

} // namespace vantle::platform::images
