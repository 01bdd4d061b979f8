#pragma once

#include "Features/PictureLibrary/ImageLayerImport.h"
#include "Persistence/AssetLibrary.h"
#include "Persistence/LibraryAsset.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vantle {

class ProjectEditor;
class WorkspaceState;

// What the asset picker does with a library picture. A file that cannot be read changes nothing.
// Called on the main thread.
namespace AssetPickerActions {

// Adds the picture as a centred, selected image layer named after the asset ("Add Image"): its
// file is read and decoded on `workers` (ImageLayerImport), and a file that cannot be read as a
// picture changes nothing. `finished` runs afterwards unless `requester` is gone.
void addAsImageLayer(const LibraryAsset& asset, const AssetLibrary& library, ProjectEditor& editor,
                     WorkspaceState& workspace, QObject& requester, ImageLayerImport::Finished finished,
                     QThreadPool& workers);

// "Set Background Image": the bytes under a new asset key, a fresh picture setting (scale 1, no
// offset, opaque, centred, filling the window) with the fill untouched; selects the background.
// The file is read and decoded on `workers`; `finished` runs afterwards with whether the
// background was set (false when the file is no picture), unless `requester` is gone (the
// background is set all the same). Only the window's latest background choice changes the project.
void useAsBackground(const LibraryAsset& asset, const AssetLibrary& library, ProjectEditor& editor,
                     WorkspaceState& workspace, QObject& requester, std::function<void(bool set)> finished,
                     QThreadPool& workers);

// The message naming the files an import could not add, empty when it added all: those that are
// no readable picture, and those that could not be stored, with the reason.
QString importMessage(const AssetLibrary::Added& added);

} // namespace AssetPickerActions
} // namespace vantle
