#include "Features/CreativeAtelier/PropertiesInspector/PictureFileRead.h"

#include "Persistence/DecodedPictureFile.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace vantle {

void readPictureFile(QObject* receiver, const QString& path,
                     std::function<void(std::optional<QByteArray>)> done) {
    using Result = std::optional<QByteArray>;
    // The watcher is the receiver's child: a receiver gone mid-read takes the result along.
    auto* watcher = new QFutureWatcher<Result>(receiver);
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, receiver, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->future().result());
    });
    watcher->setFuture(QtConcurrent::run([path] { return DecodedPictureFile::readBytes(path); }));
}

} // namespace vantle
