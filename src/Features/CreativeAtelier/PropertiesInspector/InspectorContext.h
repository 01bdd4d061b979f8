#pragma once

#include "Features/CreativeAtelier/PropertiesInspector/PictureChooser.h"

class QThreadPool;

namespace vantle {

namespace platform {
class UserDefaults;
}
class ProjectEditor;
class WorkspaceState;

// What the pane hands every inspector it makes: the window's editor and workspace, the settings
// that keep the sections' collapsed states, and the picture chooser (injected so that tests open
// no dialog).
struct InspectorContext {
    ProjectEditor& editor;
    WorkspaceState& workspace;
    platform::UserDefaults& defaults;
    PictureChooser choosePicture;
    // Where pictures chosen in the inspectors are read and decoded.
    QThreadPool& workers;
};

} // namespace vantle
