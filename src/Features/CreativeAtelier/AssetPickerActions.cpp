#include "Features/CreativeAtelier/AssetPickerActions.h"

#include "Features/CreativeAtelier/LayerOps.h"
#include "Features/Shell/ProjectEditor.h"
#include "Features/Shell/WorkspaceState.h"
#include "Persistence/AssetLibrary.h"
#include "Platform/Localization.h"

#include <QFile>
#include <optional>

namespace vantle::AssetPickerActions {

namespace {

std::optional<QByteArray> readWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

bool addAsImageLayer(const LibraryAsset& asset, const AssetLibrary& library, ProjectEditor& editor,
                     WorkspaceState& workspace) {
    const std::optional<QByteArray> bytes = readWhole(library.fileURL(asset));
    if (!bytes)
        return false;
    LayerOps::addImage(*bytes, asset.name, editor, workspace);
    return true;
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
