#pragma once

#include "Models/ExportPreset.h"

#include <QAbstractListModel>
#include <QList>

namespace vantle {

// The saved presets as the page lists them, in the library's order: a row's display text is the
// preset's name, its accessible description the one-line summary of its settings.
class PresetListModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int kIDRole = Qt::UserRole;
    static constexpr int kDescriptionRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    void setPresets(const QList<ExportPreset>& presets);
    const QList<ExportPreset>& presets() const { return m_presets; }
    // The row of a preset id, or -1.
    int rowOf(const QUuid& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<ExportPreset> m_presets;
    QStringList m_descriptions;
};

} // namespace vantle
