#include "Persistence/PresetLibrary.h"

#include "Models/JSONError.h"
#include "Models/JSONReader.h"
#include "Persistence/JSONStore.h"
#include "Persistence/RegularFile.h"

#include <QFileInfo>

namespace vantle {

namespace {

QDateTime wholeSeconds(const QDateTime& date) {
    return QDateTime::fromSecsSinceEpoch(date.toSecsSinceEpoch(), Qt::UTC);
}

} // namespace

PresetLibrary::PresetLibrary(QString file, QObject* parent) : QObject(parent), m_file(std::move(file)) {
    const QFileInfo info(m_file);
    if (!info.exists() && !info.isSymLink())
        return;
    const std::optional<QByteArray> json = RegularFile::read(m_file);
    try {
        if (json) {
            m_presets = JSONReader::decodeList<ExportPreset>(*json);
            return;
        }
    } catch (const JSONError&) {
    }
    m_fileUndecodable = true;
}

void PresetLibrary::store() {
    // The presets the user had are in the file that could not be read; it must survive the
    // shorter list written now.
    if (m_fileUndecodable) {
        if (JSONStore::keepAside(m_file).isEmpty() && QFileInfo(m_file).exists())
            return;
        m_fileUndecodable = false;
    }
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
