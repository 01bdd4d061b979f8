/*
 * Reads picture files into memory, either directly or on a pool thread that hands the result to a
 * callback on the GUI thread.
 */
#include "Features/CreativeAtelier/PictureFileRead.h"

#include "Persistence/DecodedPictureFile.h"
#include "Persistence/RegularFile.h"
#include "Platform/GuiThread.h"

#include <QPointer>
#include <QThreadPool>

namespace vantle::PictureFileRead {

std::optional<QByteArray> readChosenFile(const QString& path) {
    return DecodedPictureFile::readBytes(path);
}

std::optional<QByteArray> readLibraryFile(const QString& path) {
    if (!RegularFile::exists(path))
        return std::nullopt;
    return DecodedPictureFile::readBytes(path);
}

void start(const QString& path, QObject& receiver, Landing land, QThreadPool& pool, Reader read) {
    QPointer<QObject> target(&receiver); // taken here, on the GUI thread
    // start() does not wait for the read, so the task owns the path and both callables.
    pool.start([path, target, land = std::move(land), read = std::move(read)]() mutable {
        std::optional<QByteArray> bytes;
        // Nothing may escape a worker: an exception there would end the application.
        try {
            bytes = read(path);
        } catch (...) {
        }
        // If the reader threw, bytes is still empty, and land gets the same nullopt as for a
        // failed read.
        platform::postToGuiThread(
            target, [land = std::move(land), bytes = std::move(bytes)](QObject&) { land(bytes); });
    });
}

} // namespace vantle::PictureFileRead
