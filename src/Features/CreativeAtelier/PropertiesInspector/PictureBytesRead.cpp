#include "Features/CreativeAtelier/PropertiesInspector/PictureBytesRead.h"

#include "Persistence/DecodedPictureFile.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace vantle {

void readPictureBytes(const QString& path, QObject* context,
                      std::function<void(const std::optional<QByteArray>& bytes)> done) {
    using Result = std::optional<QByteArray>;
    // The watcher is the context's child: a context destroyed mid-read takes the result with it.
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->future().result());
    });
    watcher->setFuture(QtConcurrent::run([path] { return DecodedPictureFile::readBytes(path); }));
}

} // namespace vantle
