#include "Platform/Images/EncodedData.h"

#include "Platform/Localization.h"

#include <QSaveFile>

namespace vantle::platform::images {

QString writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return localized("The file “%1” could not be written: %2").arg(path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        return localized("The file “%1” could not be written: %2").arg(path, file.errorString());
    return {};
}

QString writeFileAtomically(const QString& path, const EncodedData& encoded) {
    return encoded.succeeded() ? writeFileAtomically(path, encoded.bytes) : encoded.error;
}

} // namespace vantle::platform::images
