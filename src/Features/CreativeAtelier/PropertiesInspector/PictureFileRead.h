#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QObject;

namespace vantle {

// Reads and decodes a chosen picture file on a worker, within the picture caps, and hands its
// bytes to `done` back on `receiver`'s thread: none when the file cannot be read or does not
// decode. Nothing is called once `receiver` is gone.
void readPictureFile(QObject* receiver, const QString& path,
                     std::function<void(std::optional<QByteArray>)> done);

} // namespace vantle
