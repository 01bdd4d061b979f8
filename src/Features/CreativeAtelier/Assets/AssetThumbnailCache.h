#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

namespace vantle {

// Small pictures of library files for the asset grid, decoded off the main thread and kept per
// file and modification time, so a replaced file is read again. Main thread only; the decoding
// runs on `workers` and its result is dropped when the cache is gone.
class AssetThumbnailCache : public QObject {
    Q_OBJECT

public:
    // Thumbnails are scaled to this height at most, twice the tile's for sharp high-density screens.
    static constexpr int kMaxHeight = 128;

    explicit AssetThumbnailCache(QThreadPool& workers = *QThreadPool::globalInstance(),
                                 QObject* parent = nullptr);

    // The thumbnail when it is ready; else a null image, and a decode starts unless one runs.
    // A file that cannot be shown stays a null image (the tile draws its placeholder).
    QImage thumbnail(const QString& path);
    // Whether the file has been tried and could not be decoded.
    bool failed(const QString& path) const;

Q_SIGNALS:
    // The decode of `path` ended, with a picture or without.
    void thumbnailReady(const QString& path);

private:
    struct Entry {
        QDateTime modified;
        QImage image;
    };
    static QImage decode(const QString& path);

    QThreadPool& m_workers;
    QHash<QString, Entry> m_entries;
    QSet<QString> m_running;
};

} // namespace vantle
