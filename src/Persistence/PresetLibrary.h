#pragma once

#include "Models/ExportPreset.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

namespace vantle {

// The saved export presets, newest addition first, in one JSON file. Main thread only.
class PresetLibrary : public QObject {
    Q_OBJECT

public:
    // Reads the file at once: a missing or undecodable file gives no presets. An undecodable
    // file is moved aside under a name that says so before the first change would replace it.
    explicit PresetLibrary(QString file, QObject* parent = nullptr);

    const QList<ExportPreset>& presets() const { return m_presets; }

    void add(const QString& name, const ExportSettings& settings);
    void rename(const QUuid& id, const QString& name);
    void remove(const QUuid& id);

Q_SIGNALS:
    void presetsChanged();

private:
    void store();

    const QString m_file;
    QList<ExportPreset> m_presets;
    bool m_fileUndecodable = false;
};

} // namespace vantle
