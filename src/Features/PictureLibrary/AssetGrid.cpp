#include "Features/PictureLibrary/AssetGrid.h"

#include "DesignSystem/RoundedShape.h"
#include "Features/PictureLibrary/AssetTileDelegate.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

namespace vantle {

AssetGrid::AssetGrid(AssetTileDelegate* tiles, int minimumTileWidth, int spacing, QWidget* parent)
    : QListView(parent), m_tiles(tiles), m_minimumTileWidth(minimumTileWidth), m_spacing(spacing) {
    m_tiles->setParent(this);
    setItemDelegate(m_tiles);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::CustomContextMenu);
    viewport()->setAutoFillBackground(false);
    setViewportMargins(m_spacing, m_spacing, 0, 0);
}

void AssetGrid::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    // With no current tile for the ring, the grid itself shows that it has the focus.
    if (hasFocus() && !currentIndex().isValid()) {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        DS::strokeFocusRing(painter, QRectF(viewport()->rect()), 5);
    }
}

void AssetGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    viewport()->update(); // the ring round the grid comes or goes
}

void AssetGrid::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // A column is a tile and the spacing after it. A wrapping list keeps room for its vertical
    // scroll bar and wraps a row that reaches the edge, so both are left out of the width shared.
    const int width =
        viewport()->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) - 1;
    const int columns = std::max(1, width / (m_minimumTileWidth + m_spacing));
    const int cell = std::max(m_minimumTileWidth + m_spacing, width / columns);
    m_tiles->setTileWidth(cell - m_spacing);
    const QSize size(cell, m_tiles->sizeHint({}, {}).height() + m_spacing);
    if (gridSize() != size)
        setGridSize(size);
}

} // namespace vantle
