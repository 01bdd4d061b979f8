#include "Features/Library/AssetActions.h"

#include "Features/CreativeAtelier/Assets/AssetPickerActions.h"
#include "Features/Shell/Editing/WorkspaceState.h"
#include "Persistence/AssetLibrary.h"

#include <QPointer>

namespace vantle::AssetActions {

void addToCanvas(const LibraryAsset& asset, const AssetLibrary& library, ProjectEditor& editor,
                 WorkspaceState& workspace, QObject& requester, ImageLayerImport::Finished finished,
                 QThreadPool& workers) {
    QPointer<WorkspaceState> window(&workspace);
    AssetPickerActions::addAsImageLayer(
        asset, library, editor, workspace, requester,
        [window, finished = std::move(finished)](ImageLayerImport::Outcome outcome) {
            // The requester hears first: showing the design page ends the page that asked.
            if (finished)
                finished(outcome);
            if (outcome == ImageLayerImport::Outcome::added && window)
                window->setSelection(SidebarItem::atelier);
        },
        workers);
}

bool rename(AssetLibrary& library, const QString& id, const QString& newName) {
    if (newName.isEmpty())
        return false;
    library.rename(id, newName);
    return true;
}

} // namespace vantle::AssetActions
