#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

namespace vantle {

// Small pictures of library files for the asset grid and the library pages, decoded off the main
// thread and kept per file and modification time, so a replaced file is read again. A library
// file is read as the picture reader reads it (never through a link, within the picture caps, HEIC
// too), and one file at a time: a library of large photos never has several of them decoded in
// memory at once. Main thread only; the decoding runs on `workers` and its result is dropped when
// the cache is gone.
class AssetThumbnailCache : public QObject {
    Q_OBJECT

public:
    // Thumbnails are scaled to this height at most, twice the tile's for sharp high-density screens.
    static constexpr int kMaxHeight = 128;

    // Thumbnails are scaled to `maxHeight` at most.
    explicit AssetThumbnailCache(QThreadPool& workers = *QThreadPool::globalInstance(),
                                 int maxHeight = kMaxHeight, QObject* parent = nullptr);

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
    static QImage decode(const QString& path, int maxHeight);
    void decodeNext();

    QThreadPool& m_workers;
    const int m_maxHeight;
    QHash<QString, Entry> m_entries;
    // Asked for and not decoded yet, in the order asked; the first one is decoding while
    // `m_decoding` is set.
    QList<QString> m_waiting;
    bool m_decoding = false;
};

} // namespace vantle
