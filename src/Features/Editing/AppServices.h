#pragma once

#include "Models/DMGProject.h"
#include "Persistence/AssetLibrary.h"
#include "Persistence/PresetLibrary.h"
#include "Persistence/RecentProjects.h"
#include "Persistence/TemplateLibrary.h"

#include <QObject>
#include <QString>

namespace vantle {

namespace platform {
class UserDefaults;
}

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

    // The library files found damaged and set aside (or left where they were) so far, in the
    // order the libraries were read: presets, pictures, then templates.
    QList<SetAsideFile> setAsideFiles() const;

    // The project every new document, Quick Create and Home start from: a new project with the
    // template of "defaultTemplate" (a built-in id first, then the user template of that id,
    // else the built-in default) applied, then the destination folder of "defaultDestination"
    // when it is not empty and the compression of "defaultCompression" when it names one.
    // Reads the standard settings and the user's Templates folder; writes nothing.
    static DMGProject newProjectTemplate();
    static DMGProject newProjectTemplate(const platform::UserDefaults& defaults,
                                         const QString& templatesFolder);

private:
    TemplateLibrary m_templates;
    PresetLibrary m_presets;
    AssetLibrary m_assets;
    RecentProjects m_recents;
};

} // namespace vantle
