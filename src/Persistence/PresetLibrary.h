#pragma once

#include "Models/ExportPreset.h"
#include "Persistence/SetAsideFile.h"
#include "Platform/FileSystemError.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

namespace vantle {

// The saved export presets, newest addition first, in one JSON file. A change is made only when
// the file took it: a save that fails leaves the presets as they were, in memory and on the
// disk, and returns the error for the caller to show. Main thread only.
class PresetLibrary : public QObject {
    Q_OBJECT

public:
    // Reads the file at once: a missing or undecodable file gives no presets. An undecodable
    // file is set aside at once under a name that says so (setAsideFile()).
    explicit PresetLibrary(QString file, QObject* parent = nullptr);

    const QList<ExportPreset>& presets() const { return m_presets; }
    // The file found undecodable when the library was read, to be told to the user once.
    const std::optional<SetAsideFile>& setAsideFile() const { return m_setAside; }

    [[nodiscard]] std::optional<FileSystemError> add(const QString& name, const ExportSettings& settings);
    // An unknown id changes nothing and saves nothing.
    [[nodiscard]] std::optional<FileSystemError> rename(const QUuid& id, const QString& name);
    // Removes every preset of the ids in one save: all go, or none does.
    [[nodiscard]] std::optional<FileSystemError> remove(const QList<QUuid>& ids);
    [[nodiscard]] std::optional<FileSystemError> remove(const QUuid& id) { return remove(QList<QUuid>{id}); }

Q_SIGNALS:
    void presetsChanged();

private:
    // Saves `presets` and, once saved, makes them the library's.
    std::optional<FileSystemError> store(QList<ExportPreset> presets);

    const QString m_file;
    QList<ExportPreset> m_presets;
    std::optional<SetAsideFile> m_setAside;
};

} // namespace vantle
