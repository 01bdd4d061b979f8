#include "Features/Library/BackgroundChoice.h"

#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/PictureLibrary/AssetPickerActions.h"
#include "Platform/Localization.h"

#include <QPointer>

namespace vantle::BackgroundChoice {

namespace {

void showBackground(WorkspaceState& workspace) {
    workspace.setSelection(SidebarItem::atelier);
    workspace.setCanvasSelection(CanvasSelection::background());
}

} // namespace

void usePreset(const BackgroundPreset& preset, ProjectEditor& editor, WorkspaceState& workspace) {
    editor.change(localized("Background Preset"), [&](DMGProject& project) {
        project.background.fill = preset.fill;
        project.background.image.reset();
    });
    showBackground(workspace);
}

void usePicture(const LibraryAsset& asset, const AssetLibrary& library, ProjectEditor& editor,
                WorkspaceState& workspace, QObject& requester, std::function<void(bool set)> finished,
                QThreadPool& workers) {
    QPointer<WorkspaceState> window(&workspace);
    AssetPickerActions::useAsBackground(
        asset, library, editor, workspace, requester,
        [window, finished = std::move(finished)](bool set) {
            // The requester hears first: showing the design page ends the page that asked.
            if (finished)
                finished(set);
            if (set && window)
                showBackground(*window);
        },
        workers);
}

} // namespace vantle::BackgroundChoice
