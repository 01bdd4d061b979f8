#include "Features/PictureLibrary/AssetListModel.h"

#include "Persistence/AssetLibrary.h"

#include <QMimeData>
#include <QUrl>

namespace vantle {

AssetListModel::AssetListModel(AssetLibrary& library, QThreadPool& workers, QObject* parent)
    : QAbstractListModel(parent), m_library(library), m_thumbnails(workers) {
    connect(&library, &AssetLibrary::assetsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&m_thumbnails, &AssetThumbnailCache::thumbnailReady, this, [this](const QString& path) {
        for (int row = 0; row < rowCount(); ++row) {
            if (m_library.fileURL(assetAt(row)) == path)
                Q_EMIT dataChanged(index(row), index(row), {thumbnailRole, Qt::DecorationRole});
        }
    });
}

int AssetListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_library.assets().size());
}

const LibraryAsset& AssetListModel::assetAt(int row) const {
    return m_library.assets().at(row);
}

QVariant AssetListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LibraryAsset& asset = assetAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return asset.name;
    case thumbnailRole:
        return m_thumbnails.thumbnail(m_library.fileURL(asset));
    case pathRole:
        return m_library.fileURL(asset);
    default:
        return {};
    }
}

Qt::ItemFlags AssetListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
                           : Qt::NoItemFlags;
}

QStringList AssetListModel::mimeTypes() const {
    return {QStringLiteral("text/uri-list")};
}

QMimeData* AssetListModel::mimeData(const QModelIndexList& indexes) const {
    QList<QUrl> urls;
    for (const QModelIndex& index : indexes)
        urls << QUrl::fromLocalFile(m_library.fileURL(assetAt(index.row())));
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

} // namespace vantle
