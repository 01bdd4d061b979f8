/*
 * Maps row numbers to fixed items and to layers of the project, and turns drops back into a
 * reorder. The model caches just the layer ids, in displayed order; names, flags and details are
 * looked up in the project on each request. A drop changes the project through LayerReorder, and
 * the editor's projectChanged signal then brings the cache up to date in refresh.
 */
#include "Features/CreativeAtelier/Layers/LayerListModel.h"

#include "Features/CreativeAtelier/Layers/LayerListDetails.h"
#include "Features/CreativeAtelier/Layers/LayerReorder.h"
#include "Features/Editing/ProjectEditor.h"
#include "Platform/Localization.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QSet>

namespace vantle {

namespace {

struct FixedRow {
    const char* title;
    const char* symbol;
    CanvasSelection selection;
    bool lockMarker;
};

// The layout is row 0 header, rows 1 to 3 Window, App and Link, row 4 header, and decorations from
// row 5. firstLayerRow() holds that 5 separately and has to stay one above kDecorationsHeaderRow.
constexpr int kWindowRow = 1;
constexpr int kDecorationsHeaderRow = 4;

// The project keeps its layers in drawing order with the top-most last, so the walk goes
// backwards: of three layers, offset 0 is layers[2].
QList<QUuid> displayedIDs(const DMGProject& project) {
    QList<QUuid> ids;
    for (auto layer = project.layers.crbegin(); layer != project.layers.crend(); ++layer)
        ids << layer->id;
    return ids;
}

} // namespace

LayerListModel::LayerListModel(ProjectEditor& editor, QObject* parent)
    : QAbstractListModel(parent), m_editor(editor) {
    m_layerIDs = displayedIDs(editor.project());
    connect(&editor, &ProjectEditor::projectChanged, this, &LayerListModel::refresh);
}

void LayerListModel::refresh() {
    const QList<QUuid> ids = displayedIDs(m_editor.project());
    // Ids and their order are compared, so a rename or a changed flag keeps the rows and the
    // view's selection. Adding, removing or reordering layers resets the model, and a view drops
    // its selection on a reset.
    if (ids != m_layerIDs) {
        beginResetModel();
        m_layerIDs = ids;
        endResetModel();
        return;
    }
    // No roles are named, so views re-read all of them; the fixed rows are included because their
    // details come from the project too.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

// The hint takes one row when there are no layers: background is row 6 with none, row 6 with one
// and row 8 with three.
int LayerListModel::backgroundRow() const {
    return firstLayerRow() + decorationRowCount();
}

int LayerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : backgroundRow() + 1;
}

LayerListModel::RowKind LayerListModel::rowKind(int row) const {
    if (row == 0)
        return RowKind::sectionHeader;
    if (row == kDecorationsHeaderRow)
        return RowKind::decorationsHeader;
    // Without layers this range is just row 5, the hint. Row numbers outside the list fall through
    // to finderItem, so a caller has to check the range itself.
    if (row >= firstLayerRow() && row < backgroundRow())
        return m_layerIDs.isEmpty() ? RowKind::hint : RowKind::layer;
    return RowKind::finderItem;
}

std::optional<CanvasSelection> LayerListModel::selectionAt(int row) const {
    switch (row) {
    case kWindowRow:
        return CanvasSelection::window();
    case kWindowRow + 1:
        return CanvasSelection::appIcon();
    case kWindowRow + 2:
        return CanvasSelection::applications();
    default:
        break;
    }
    if (row == backgroundRow())
        return CanvasSelection::background();
    if (rowKind(row) == RowKind::layer)
        return CanvasSelection::layer(m_layerIDs[row - firstLayerRow()]);
    return std::nullopt;
}

int LayerListModel::rowOf(const std::optional<CanvasSelection>& selection) const {
    if (!selection)
        return -1;
    for (int row = 0; row < rowCount(); ++row) {
        // The cached ids can briefly name a layer the project has already lost; the layerAt test
        // keeps such a row from being found.
        if (selectionAt(row) == selection && (rowKind(row) != RowKind::layer || layerAt(row)))
            return row;
    }
    return -1;
}

// The result points at a layer of the project, so use it at once and do not hold it across a
// change.
const DesignLayer* LayerListModel::layerAt(int row) const {
    if (rowKind(row) != RowKind::layer)
        return nullptr;
    const QUuid id = m_layerIDs[row - firstLayerRow()];
    for (const DesignLayer& layer : m_editor.project().layers) {
        if (layer.id == id)
            return &layer;
    }
    return nullptr;
}

QVariant LayerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const RowKind kind = rowKind(row);
    // Answered before the switch, so headers and the hint report their kind as well.
    if (role == kindRole)
        return static_cast<int>(kind);
    const DMGProject& project = m_editor.project();
    switch (kind) {
    case RowKind::sectionHeader:
        return role == Qt::DisplayRole ? QVariant(localized("Finder Items")) : QVariant();
    case RowKind::decorationsHeader:
        return role == Qt::DisplayRole ? QVariant(localized("Decorations")) : QVariant();
    case RowKind::hint:
        return role == Qt::DisplayRole
                   ? QVariant(localized("Use the tools below the canvas to add text, arrows and shapes."))
                   : QVariant();
    case RowKind::layer: {
        const DesignLayer* layer = layerAt(row);
        // Happens when the layer has left the project but refresh has not run yet.
        if (!layer)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return LayerListDetails::shownName(*layer);
        case Qt::AccessibleDescriptionRole:
            return LayerListDetails::accessibilityValue(*layer);
        case symbolRole:
            return LayerListDetails::kindSymbol(layer->content);
        case layerIDRole:
            return layer->id;
        case hiddenRole:
            return layer->isHidden;
        case lockedRole:
            return layer->isLocked;
        case unnamedRole:
            return layer->name.isEmpty();
        default:
            return {};
        }
    }
    case RowKind::finderItem:
        break;
    }
    // The fixed rows, in the order the list shows them.
    const bool isBackground = row == backgroundRow();
    // Rows 1 to 3 become 0 to 2, and the background becomes 3 wherever it stands. Both arrays and
    // the detail switch below rely on this order.
    const int fixed = isBackground ? 3 : row - kWindowRow;
    static const char* const kTitles[] = {"Window", "App", "Link", "Background"};
    static const char* const kSymbols[] = {"macwindow", "app.badge", "folder", "square.fill.on.square.fill"};
    switch (role) {
    case Qt::DisplayRole:
        return localized(kTitles[fixed]);
    case symbolRole:
        return QString::fromLatin1(kSymbols[fixed]);
    case detailRole:
        switch (fixed) {
        case 0:
            return LayerListDetails::windowDetail(project.window);
        case 1:
            return LayerListDetails::appDetail(project.appItem.label);
        case 2:
            return project.applicationsItem.label;
        default:
            return LayerListDetails::backgroundDetail(project.background);
        }
    case lockMarkerRole:
        return fixed == 1 || fixed == 2;
    case Qt::ToolTipRole:
        return fixed == 1 || fixed == 2
                   ? QVariant(localized("Finder item: always present, cannot be deleted"))
                   : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags LayerListModel::flags(const QModelIndex& index) const {
    // The invalid index stands for the list itself. Accepting drops here and on no row makes views
    // offer the gaps between rows as targets.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    switch (rowKind(index.row())) {
    case RowKind::layer:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    case RowKind::finderItem:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    default:
        return Qt::ItemIsEnabled;
    }
}

// Ids are written instead of row numbers, so a drop still finds its layers if the list changed
// during the drag. The caller owns the returned object.
QMimeData* LayerListModel::mimeData(const QModelIndexList& indexes) const {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (const QModelIndex& index : indexes) {
        if (rowKind(index.row()) == RowKind::layer)
            stream << m_layerIDs[index.row() - firstLayerRow()];
    }
    auto* data = new QMimeData;
    data->setData(kLayerMIMEType, bytes);
    return data;
}

bool LayerListModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                     const QModelIndex& parent) const {
    // Only between decoration rows: a drop onto a row or among the fixed rows has no place in the order.
    return data && data->hasFormat(kLayerMIMEType) && action == Qt::MoveAction && !parent.isValid() &&
           !m_layerIDs.isEmpty() && row >= firstLayerRow() && row <= firstLayerRow() + layerCount();
}

bool LayerListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    QDataStream stream(data->data(kLayerMIMEType));
    QSet<int> sources;
    // Reading stops at the first damaged id but keeps those before it. Ids no longer listed are
    // skipped, and repeated ones collapse in the set.
    while (!stream.atEnd()) {
        QUuid id;
        stream >> id;
        if (stream.status() != QDataStream::Ok)
            break;
        const qsizetype offset = m_layerIDs.indexOf(id);
        if (offset >= 0)
            sources.insert(static_cast<int>(offset));
    }
    if (sources.isEmpty())
        return false;
    // Row 5 becomes destination 0, above the top-most layer; with three layers, row 8 becomes 3,
    // below the last.
    LayerReorder::reorder(m_editor, sources, row - firstLayerRow());
    // True tells the view the data arrived; removeRows is not implemented, so Qt removes nothing.
    return true;
}

} // namespace vantle
