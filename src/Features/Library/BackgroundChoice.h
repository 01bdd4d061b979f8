#pragma once

#include "Models/BackgroundPreset.h"
#include "Persistence/LibraryAsset.h"

#include <functional>

class QObject;
class QThreadPool;

namespace vantle {
class AssetLibrary;
class ProjectEditor;
class WorkspaceState;
} // namespace vantle

// What a click on the Backgrounds page does: the project's background changes as one named undo
// step, then the window shows the design page with the background selected, so the user lands in
// the inspector of what was just applied.
namespace vantle::BackgroundChoice {

// "Background Preset": the preset's fill, no picture; the foreground colour is not applied. The
// page switch happens even when the project already had that fill and no picture (no step then).
void usePreset(const BackgroundPreset& preset, ProjectEditor& editor, WorkspaceState& workspace);

// "Set Background Image" with a library picture (AssetPickerActions::useAsBackground): the file
// is read and decoded on `workers`; a file that is no picture changes nothing and stays on the
// page. `finished` runs on the GUI thread with whether the background was set, unless
// `requester` is gone; only then, with the requester still there, does the window show the
// design page (a user who went elsewhere meanwhile is not taken away).
void usePicture(const LibraryAsset& asset, const AssetLibrary& library, ProjectEditor& editor,
                WorkspaceState& workspace, QObject& requester, std::function<void(bool set)> finished,
                QThreadPool& workers);

} // namespace vantle::BackgroundChoice
