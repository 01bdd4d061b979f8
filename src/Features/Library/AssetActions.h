#pragma once

#include "Features/PictureLibrary/ImageLayerImport.h"
#include "Persistence/LibraryAsset.h"
#include "Platform/FileSystemError.h"

#include <QString>
#include <optional>

class QObject;
class QThreadPool;

namespace vantle {
class AssetLibrary;
class ProjectEditor;
class WorkspaceState;
} // namespace vantle

// What the Assets page's tile menu does with a library picture. Main thread only.
namespace vantle::AssetActions {

// "Add to Canvas": a centred, selected image layer named after the picture ("Add Image",
// AssetPickerActions::addAsImageLayer), read and decoded on `workers`; once it is added the window
// shows the design page. A file that is no picture changes nothing. `finished` runs first, unless
// `requester` is gone; then too the page stays as it is.
void addToCanvas(const LibraryAsset& asset, const AssetLibrary& library, ProjectEditor& editor,
                 WorkspaceState& workspace, QObject& requester, ImageLayerImport::Finished finished,
                 QThreadPool& workers);

// "Rename": the name exactly as typed, blanks included; an empty name renames nothing. The error
// when the library could not save the new name (the old one stays).
std::optional<FileSystemError> rename(AssetLibrary& library, const QString& id, const QString& newName);

// What the page says when the library could not save a new name, or the removal of a picture
// (which then stays in the library).
QString renameFailure(const LibraryAsset& asset, const FileSystemError& error);
QString trashFailure(const LibraryAsset& asset, const FileSystemError& error);

} // namespace vantle::AssetActions
