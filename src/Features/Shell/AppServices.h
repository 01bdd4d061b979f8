#pragma once

#include "Persistence/AssetLibrary.h"
#include "Persistence/PresetLibrary.h"
#include "Persistence/RecentProjects.h"
#include "Persistence/TemplateLibrary.h"

#include <QObject>

namespace vantle {

// The application-wide services every window is handed: the template, export-preset and
// picture libraries and the recent projects, each built once at start. Main thread only.
class AppServices : public QObject {
    Q_OBJECT

public:
    // Builds the libraries in this order on the application folders: the templates (read at
    // once), the export presets (read at once), the pictures (index read at once) and the
    // recent projects (summarized at the first refresh). Cannot fail.
    explicit AppServices(QObject* parent = nullptr);

    TemplateLibrary& templates() { return m_templates; }
    PresetLibrary& presets() { return m_presets; }
    AssetLibrary& assets() { return m_assets; }
    RecentProjects& recents() { return m_recents; }

private:
    TemplateLibrary m_templates;
    PresetLibrary m_presets;
    AssetLibrary m_assets;
    RecentProjects m_recents;
};

} // namespace vantle
