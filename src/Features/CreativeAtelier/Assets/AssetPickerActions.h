#pragma once

#include "Persistence/LibraryAsset.h"

#include <QString>
#include <QStringList>

namespace vantle {

class AssetLibrary;
class ProjectEditor;
class WorkspaceState;

// What the asset picker does with a library picture. A file that cannot be read changes nothing.
// Main thread only.
namespace AssetPickerActions {

// Adds the picture as a centred, selected image layer named after the asset ("Add Image").
// False when its file could not be read.
bool addAsImageLayer(const LibraryAsset& asset, const AssetLibrary& library, ProjectEditor& editor,
                     WorkspaceState& workspace);

// "Set Background Image": the bytes under a new asset key, a fresh picture setting (scale 1, no
// offset, opaque, centred, filling the window) with the fill untouched; selects the background.
// False when the file could not be read.
bool useAsBackground(const LibraryAsset& asset, const AssetLibrary& library, ProjectEditor& editor,
                     WorkspaceState& workspace);

// The message naming the files an import could not add, empty when there are none. The library
// only reports names, so the reason is the library's one reason.
QString importMessage(const QStringList& failedFileNames);

} // namespace AssetPickerActions
} // namespace vantle
