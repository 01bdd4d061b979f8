#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QObject;

namespace vantle {

// Reads a chosen picture file and decodes it on a worker thread, within the picture caps
// (DecodedPictureFile), and hands its bytes back on `context`'s thread: none when the file cannot
// be read or does not decode. Nothing is handed back once `context` is gone.
void readPictureBytes(const QString& path, QObject* context,
                      std::function<void(const std::optional<QByteArray>& bytes)> done);

} // namespace vantle
