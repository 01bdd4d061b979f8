#include "Features/Library/PresetListModel.h"

#include "Features/Library/PresetDescription.h"

namespace vantle {

void PresetListModel::setPresets(const QList<ExportPreset>& presets) {
    beginResetModel();
    m_presets = presets;
    m_descriptions.clear();
    for (const ExportPreset& preset : m_presets)
        m_descriptions << PresetDescription::describe(preset.settings);
    endResetModel();
}

int PresetListModel::rowOf(const QUuid& id) const {
    for (int row = 0; row < m_presets.size(); ++row) {
        if (m_presets[row].id == id)
            return row;
    }
    return -1;
}

int PresetListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_presets.size());
}

QVariant PresetListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_presets.size())
        return {};
    const ExportPreset& preset = m_presets[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return preset.name;
    case kDescriptionRole:
    case Qt::AccessibleDescriptionRole:
        return m_descriptions[index.row()];
    case kIDRole:
        return preset.id;
    default:
        return {};
    }
}

} // namespace vantle
