#pragma once

#include <QListView>

namespace vantle {

class AssetTileDelegate;

// The picture library as a grid of tiles that wrap: as many columns of at least the tile's
// minimum width as fit, `spacing` apart, sharing the width; tiles drag out as their files' URLs
// and are never a drop target. Used by the asset picker and the Assets page.
class AssetGrid : public QListView {
    Q_OBJECT

public:
    // The grid owns `tiles`.
    AssetGrid(AssetTileDelegate* tiles, int minimumTileWidth, int spacing, QWidget* parent = nullptr);

    AssetTileDelegate* tiles() const { return m_tiles; }
    // The room left and above the first tiles; the spacing unless set. A page whose own margin
    // already sets the grid off from its edge sets none.
    void setLeadingMargin(int margin) { setViewportMargins(margin, margin, 0, 0); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AssetTileDelegate* m_tiles;
    int m_minimumTileWidth;
    int m_spacing;
};

} // namespace vantle
