#include "Features/PictureLibrary/PictureFileRead.h"

#include "Persistence/DecodedPictureFile.h"
#include "Persistence/RegularFile.h"
#include "Platform/GUIThread.h"
#include "Platform/Images/ImageDecoder.h"
#include "Platform/Images/ImageLimits.h"

#include <QPointer>
#include <QThreadPool>
#include <new>

namespace vantle::PictureFileRead {

std::optional<QByteArray> readChosenFile(const QString& path) {
    return DecodedPictureFile::readBytes(path);
}

std::optional<QByteArray> readLibraryFile(const QString& path) {
    // One read that never follows a link: checking first and then reading a path that resolves
    // links would let a link planted in between lead elsewhere.
    try {
        std::optional<QByteArray> bytes =
            RegularFile::read(path, platform::images::ImageLimits::kMaxFileBytes);
        if (!bytes)
            return std::nullopt;
        const platform::images::DecodedImage decoded = platform::images::ImageDecoder::decode(*bytes);
        if (!decoded.succeeded() || decoded.image.isNull())
            return std::nullopt;
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

void start(const QString& path, QObject& receiver, Landing land, QThreadPool& pool, Reader read) {
    QPointer<QObject> target(&receiver); // taken here, on the GUI thread
    pool.start([path, target, land = std::move(land), read = std::move(read)]() mutable {
        std::optional<QByteArray> bytes;
        // Nothing may escape a worker: an exception there would end the application.
        try {
            bytes = read(path);
        } catch (...) {
        }
        platform::postToGUIThread(
            target, [land = std::move(land), bytes = std::move(bytes)](QObject&) { land(bytes); });
    });
}

} // namespace vantle::PictureFileRead
