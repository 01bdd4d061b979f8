#include "Persistence/PresetLibrary.h"

#include "Persistence/JSONStore.h"

namespace vantle {

namespace {

QDateTime wholeSeconds(const QDateTime& date) {
    return QDateTime::fromSecsSinceEpoch(date.toSecsSinceEpoch(), Qt::UTC);
}

} // namespace

PresetLibrary::PresetLibrary(QString file, QObject* parent) : QObject(parent), m_file(std::move(file)) {
    JSONStore::Loaded<QList<ExportPreset>> loaded = JSONStore::loadList<ExportPreset>(m_file);
    m_presets = std::move(loaded.value);
    m_fileUndecodable = loaded.isUndecodable();
}

void PresetLibrary::store() {
    if (JSONStore::clearUndecodable(m_file, m_fileUndecodable))
        JSONStore::saveList(m_presets, m_file);
}

void PresetLibrary::add(const QString& name, const ExportSettings& settings) {
    ExportPreset preset = ExportPreset::named(name, settings);
    // The file keeps whole seconds; the list in memory must not differ from what the next
    // start reads.
    preset.createdAt = wholeSeconds(preset.createdAt);
    m_presets.prepend(preset);
    Q_EMIT presetsChanged();
    store();
}

void PresetLibrary::rename(const QUuid& id, const QString& name) {
    for (ExportPreset& preset : m_presets) {
        if (preset.id == id) {
            preset.name = name;
            Q_EMIT presetsChanged();
            store();
            return;
        }
    }
}

void PresetLibrary::remove(const QUuid& id) {
    const qsizetype removed = m_presets.removeIf([&](const ExportPreset& preset) { return preset.id == id; });
    if (removed > 0)
        Q_EMIT presetsChanged();
    store();
}

} // namespace vantle
