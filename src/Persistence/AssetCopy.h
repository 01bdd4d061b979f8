#pragma once

#include "Persistence/AssetImportFile.h"
#include "Persistence/LibraryAsset.h"
#include "Platform/FileSystemError.h"

#include <QString>
#include <optional>

namespace vantle {

// A picture read for the library and copied into its folder, not yet recorded in the index.
// Writing the copy (up to the size cap, synced to the disk) takes long, so it happens off the GUI
// thread; only the record goes into the index on it (AssetLibrary::record).
struct AssetCopy {
    QString sourceFileName;               // the chosen file's name: it names the asset, or the failure
    std::optional<LibraryAsset> asset;    // the record of the stored copy; none when nothing was stored
    std::optional<FileSystemError> error; // why the copy could not be written; none for no picture

    bool isStored() const { return asset.has_value(); }

    // Stores the picture's bytes unchanged in `folder` under a new id and the extension its bytes
    // suggest, synced to the disk. A file that is no picture stores nothing. Any thread.
    static AssetCopy write(const QString& folder, const AssetImportFile& file);
    // Removes the stored copy from `folder`, when no record will name it.
    void discard(const QString& folder) const;
};

} // namespace vantle
