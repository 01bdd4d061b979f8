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
    if (loaded.isUndecodable())
        m_setAside = JSONStore::setAside(m_file);
}

std::optional<FileSystemError> PresetLibrary::store(QList<ExportPreset> presets) {
    // A damaged file that could not be moved may be all that is left of the presets.
    if (m_setAside && !m_setAside->wasMoved() && JSONStore::isPresent(m_file))
        return JSONStore::savingOver(m_file);
    if (std::optional<FileSystemError> error = JSONStore::saveList(presets, m_file))
        return error;
    m_presets = std::move(presets);
    Q_EMIT presetsChanged();
    return std::nullopt;
}

std::optional<FileSystemError> PresetLibrary::add(const QString& name, const ExportSettings& settings) {
    ExportPreset preset = ExportPreset::named(name, settings);
    // The file keeps whole seconds; the list in memory must not differ from what the next
    // start reads.
    preset.createdAt = wholeSeconds(preset.createdAt);
    QList<ExportPreset> presets = m_presets;
    presets.prepend(preset);
    return store(std::move(presets));
}

std::optional<FileSystemError> PresetLibrary::rename(const QUuid& id, const QString& name) {
    QList<ExportPreset> presets = m_presets;
    for (ExportPreset& preset : presets) {
        if (preset.id == id) {
            preset.name = name;
            return store(std::move(presets));
        }
    }
    return std::nullopt;
}

std::optional<FileSystemError> PresetLibrary::remove(const QList<QUuid>& ids) {
    QList<ExportPreset> presets = m_presets;
    if (presets.removeIf([&](const ExportPreset& preset) { return ids.contains(preset.id); }) == 0)
        return std::nullopt;
    return store(std::move(presets));
}

} // namespace vantle
