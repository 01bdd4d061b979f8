#pragma once

#include "Features/PictureLibrary/AssetThumbnailCache.h"
#include "Persistence/LibraryAsset.h"

#include <QAbstractListModel>

namespace vantle {

class AssetLibrary;

// The picture library as the asset grid's rows, in the library's order: the name as text, the
// thumbnail (from the cache, decoded off the main thread) as decoration, and the file's URL as
// the drag's payload, which the canvas takes as a dropped picture. Follows the library's changes.
class AssetListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        thumbnailRole = Qt::UserRole + 1, // QImage, null until decoded or when it cannot be shown
        pathRole,                         // the stored copy's path
    };

    // Thumbnails are decoded on `workers`.
    AssetListModel(AssetLibrary& library, QThreadPool& workers, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    const LibraryAsset& assetAt(int row) const;

private:
    AssetLibrary& m_library;
    // Asking for a thumbnail starts its decode, so reading the model fills the cache.
    mutable AssetThumbnailCache m_thumbnails;
};

} // namespace vantle
