#pragma once

#include "Components/TileButton.h"
#include "Persistence/LibraryAsset.h"

#include <QImage>

namespace vantle {

// One library picture on the Backgrounds page, a plain button as a whole: the picture scaled to
// fill an area 120 high and as wide as the tile (the raised colour while its thumbnail is not
// there or when it cannot be shown), its name on one line and its pixel size. Draws only the
// thumbnail it is handed: it never reads the file itself. Highlighted while the pointer is over it.
class LibraryPictureTile : public TileButton {
    Q_OBJECT

public:
    static constexpr int kPictureHeight = 120;

    explicit LibraryPictureTile(const LibraryAsset& asset, QWidget* parent = nullptr);

    const LibraryAsset& asset() const { return m_asset; }
    void setThumbnail(const QImage& thumbnail);
    bool showsPlaceholder() const { return m_thumbnail.isNull(); }

    QSize sizeHint() const override;

private:
    LibraryAsset m_asset;
    QImage m_thumbnail;
    QWidget* m_picture;
};

} // namespace vantle
