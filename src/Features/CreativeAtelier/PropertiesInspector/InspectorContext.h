#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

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
    // Picks one picture file; none when cancelled.
    using PictureChooser = std::function<std::optional<QString>(QWidget* parent)>;

    ProjectEditor& editor;
    WorkspaceState& workspace;
    platform::UserDefaults& defaults;
    PictureChooser choosePicture;
};

} // namespace vantle
