#include "Features/Library/AssetActions.h"

#include "Features/Editing/WorkspaceState.h"
#include "Features/PictureLibrary/AssetPickerActions.h"
#include "Persistence/AssetLibrary.h"
#include "Platform/Localization.h"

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

std::optional<FileSystemError> rename(AssetLibrary& library, const QString& id, const QString& newName) {
    if (newName.isEmpty())
        return std::nullopt;
    return library.rename(id, newName);
}

QString renameFailure(const LibraryAsset& asset, const FileSystemError& error) {
    return localized("Could not rename “%1”. %2").arg(asset.name, error.message());
}

QString trashFailure(const LibraryAsset& asset, const FileSystemError& error) {
    return localized("Could not move “%1” to the Trash. %2").arg(asset.name, error.message());
}

} // namespace vantle::AssetActions
