#pragma once

#include "Features/Editing/CanvasSelection.h"
#include "Models/DesignLayer.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <optional>

namespace vantle {

class ProjectEditor;
class WorkspaceState;

// The rows of the layers panel's list, read from the window's project: the "Finder Items" header,
// the Window, App and Link rows, the "Decorations" header, one row per layer with the top-most
// first (or the hint when there are none), and the Background row. Rows are identified by what
// they select; the list's selection is the canvas selection, kept by the panel.
//
// Only decoration rows drag. A drop between them makes the one change "Reorder Layers"; the model
// never inserts or removes rows on Qt's behalf, it re-reads the project afterwards. Main thread only.
class LayerListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum class RowKind { sectionHeader, decorationsHeader, hint, finderItem, layer };
    enum Role {
        kindRole = Qt::UserRole + 1, // RowKind as int
        symbolRole,                  // the symbol name
        detailRole,                  // a fixed row's detail text
        lockMarkerRole,              // whether a fixed row shows its lock marker
        layerIDRole,                 // a decoration row's layer id
        hiddenRole,                  // a decoration row's layer is hidden
        lockedRole,                  // a decoration row's layer is locked
        unnamedRole,                 // a decoration row shows its kind's title for an empty name
    };
    static inline const QString kLayerMIMEType = QStringLiteral("application/x-vantle-layer-ids");

    LayerListModel(ProjectEditor& editor, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    RowKind rowKind(int row) const;
    // What choosing the row selects; none for headers and the hint.
    std::optional<CanvasSelection> selectionAt(int row) const;
    // The row of a selection; -1 when no row has it (as for a layer that is gone).
    int rowOf(const std::optional<CanvasSelection>& selection) const;
    // The layer of a decoration row as the project holds it now.
    const DesignLayer* layerAt(int row) const;
    // The row of the first decoration and how many there are.
    int firstLayerRow() const { return 5; }
    int layerCount() const { return static_cast<int>(m_layerIDs.size()); }

    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {kLayerMIMEType}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    // Re-reads the project: in place when the same layers are listed, else a reset.
    void refresh();
    int backgroundRow() const;
    int decorationRowCount() const { return m_layerIDs.isEmpty() ? 1 : layerCount(); }

    ProjectEditor& m_editor;
    // The listed layers' ids, top-most first.
    QList<QUuid> m_layerIDs;
};

} // namespace vantle
