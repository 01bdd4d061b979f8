#include "Features/CreativeAtelier/Assets/AssetPickerActions.h"

#include "Features/CreativeAtelier/LayerOps.h"
#include "Features/Shell/Editing/ProjectEditor.h"
#include "Features/Shell/Editing/WorkspaceState.h"
#include "Persistence/AssetLibrary.h"
#include "Persistence/RegularFile.h"
#include "Platform/Images/ImageLimits.h"
#include "Platform/Localization.h"

#include <optional>

namespace vantle::AssetPickerActions {

namespace {

// The library's own copy: a regular file under the picture cap, so that something else planted
// in its folder (a FIFO, a link, a huge file) can neither stall the window nor lead elsewhere.
std::optional<QByteArray> readWhole(const QString& path) {
    return RegularFile::read(path, platform::images::ImageLimits::kMaxFileBytes);
}

} // namespace

void addAsImageLayer(const LibraryAsset& asset, const AssetLibrary& library, ProjectEditor& editor,
                     WorkspaceState& workspace, QObject& requester, ImageLayerImport::Finished finished,
                     QThreadPool& workers) {
    ImageLayerImport::start(library.fileURL(asset), asset.name, editor, workspace, requester,
                            std::move(finished), workers, &PictureFileRead::readLibraryFile);
}

bool useAsBackground(const LibraryAsset& asset, const AssetLibrary& library, ProjectEditor& editor,
                     WorkspaceState& workspace) {
    const std::optional<QByteArray> bytes = readWhole(library.fileURL(asset));
    if (!bytes)
        return false;
    const QString key = LayerOps::newAssetKey();
    editor.change(localized("Set Background Image"), [&](DMGProject& project) {
        project.assets.insert(key, *bytes);
        BackgroundImage image;
        image.assetID = key;
        project.background.image = image;
    });
    workspace.setCanvasSelection(CanvasSelection::background());
    return true;
}

QString importMessage(const QStringList& failedFileNames) {
    if (failedFileNames.isEmpty())
        return {};
    return localized("Could not import %1: not a readable PNG, JPEG, TIFF, HEIC or GIF picture.")
        .arg(failedFileNames.join(QStringLiteral(", ")));
}

} // namespace vantle::AssetPickerActions
