#include "Features/CreativeAtelier/Assets/AssetThumbnailCache.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

namespace vantle {

namespace {

// A file larger than this is not decoded for a thumbnail: a picture library holds pictures, and a
// huge file would hold a worker for long.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

} // namespace

AssetThumbnailCache::AssetThumbnailCache(QThreadPool& workers, QObject* parent)
    : QObject(parent), m_workers(workers) {}

QImage AssetThumbnailCache::decode(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileSize)
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && size.height() > kMaxHeight)
        reader.setScaledSize(size.scaled(QSize(size.width(), kMaxHeight), Qt::KeepAspectRatio));
    return reader.read();
}

QImage AssetThumbnailCache::thumbnail(const QString& path) {
    const QDateTime modified = QFileInfo(path).lastModified();
    const auto found = m_entries.constFind(path);
    if (found != m_entries.constEnd() && found->modified == modified)
        return found->image;
    if (m_running.contains(path))
        return {};
    m_running.insert(path);
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, path, modified] {
        m_running.remove(path);
        m_entries.insert(path, Entry{modified, watcher->result()});
        watcher->deleteLater();
        Q_EMIT thumbnailReady(path);
    });
    watcher->setFuture(QtConcurrent::run(&m_workers, &AssetThumbnailCache::decode, path));
    return {};
}

bool AssetThumbnailCache::failed(const QString& path) const {
    const auto found = m_entries.constFind(path);
    return found != m_entries.constEnd() && found->image.isNull();
}

} // namespace vantle
