#include "Features/PictureLibrary/AssetThumbnailCache.h"

#include "Persistence/RegularFile.h"
#include "Platform/Images/ImageDecoder.h"
#include "Platform/Images/ImageLimits.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <new>

namespace vantle {

AssetThumbnailCache::AssetThumbnailCache(QThreadPool& workers, int maxHeight, QObject* parent)
    : QObject(parent), m_workers(workers), m_maxHeight(maxHeight) {}

QImage AssetThumbnailCache::decode(const QString& path, int maxHeight) {
    // Nothing may escape a worker, and memory running out means no thumbnail, not an ended app.
    try {
        // The library's own files: a link planted in its folder is not followed, and a FIFO or a
        // device is never opened for reading.
        const std::optional<QByteArray> bytes =
            RegularFile::read(path, platform::images::ImageLimits::kMaxFileBytes);
        if (!bytes)
            return {};
        const QImage image = platform::images::ImageDecoder::decode(*bytes).image;
        if (image.isNull() || image.height() <= maxHeight)
            return image;
        return image.scaled(QSize(image.width(), maxHeight), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

QImage AssetThumbnailCache::thumbnail(const QString& path) {
    const QDateTime modified = QFileInfo(path).lastModified();
    const auto found = m_entries.constFind(path);
    if (found != m_entries.constEnd() && found->modified == modified)
        return found->image;
    if (!m_waiting.contains(path)) {
        m_waiting.append(path);
        decodeNext();
    }
    return {};
}

void AssetThumbnailCache::decodeNext() {
    if (m_decoding || m_waiting.isEmpty())
        return;
    m_decoding = true;
    const QString path = m_waiting.first();
    const QDateTime modified = QFileInfo(path).lastModified();
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, path, modified] {
        m_decoding = false;
        m_waiting.removeOne(path);
        m_entries.insert(path, Entry{modified, watcher->result()});
        watcher->deleteLater();
        // The next one starts before anyone hears of this one, whatever a listener then does.
        decodeNext();
        Q_EMIT thumbnailReady(path);
    });
    watcher->setFuture(QtConcurrent::run(&m_workers, &AssetThumbnailCache::decode, path, m_maxHeight));
}

bool AssetThumbnailCache::failed(const QString& path) const {
    const auto found = m_entries.constFind(path);
    return found != m_entries.constEnd() && found->image.isNull();
}

} // namespace vantle
