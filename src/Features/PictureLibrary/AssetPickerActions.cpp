#include "Features/PictureLibrary/AssetPickerActions.h"

#include "Features/Editing/LatestRequest.h"
#include "Features/Editing/LayerOps.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/PictureLibrary/PictureFileRead.h"
#include "Persistence/AssetLibrary.h"
#include "Platform/Localization.h"

#include <QPointer>
#include <optional>

namespace vantle::AssetPickerActions {

void addAsImageLayer(const LibraryAsset& asset, const AssetLibrary& library, ProjectEditor& editor,
                     WorkspaceState& workspace, QObject& requester, ImageLayerImport::Finished finished,
                     QThreadPool& workers) {
    ImageLayerImport::start(library.fileURL(asset), asset.name, editor, workspace, requester,
                            std::move(finished), workers, &PictureFileRead::readLibraryFile);
}

void useAsBackground(const LibraryAsset& asset, const AssetLibrary& library, ProjectEditor& editor,
                     WorkspaceState& workspace, QObject& requester, std::function<void(bool set)> finished,
                     QThreadPool& workers) {
    const quint64 number = LatestRequest::next(editor, LatestRequest::kBackgroundPicture);
    QPointer<ProjectEditor> target(&editor);
    QPointer<WorkspaceState> window(&workspace);
    QPointer<QObject> asker(&requester);
    // The window's editor receives the landing: a picker closed mid-read still sets the window's
    // background. Only the message back needs the requester.
    PictureFileRead::start(
        library.fileURL(asset), editor,
        [target, window, asker, number,
         finished = std::move(finished)](const std::optional<QByteArray>& bytes) {
            if (!target || !window ||
                !LatestRequest::isLatest(*target, LatestRequest::kBackgroundPicture, number))
                return;
            if (bytes) {
                const QString key = LayerOps::newAssetKey();
                target->change(localized("Set Background Image"), [&](DMGProject& project) {
                    project.assets.insert(key, *bytes);
                    BackgroundImage image;
                    image.assetID = key;
                    project.background.image = image;
                });
                window->setCanvasSelection(CanvasSelection::background());
            }
            if (asker && finished)
                finished(bytes.has_value());
        },
        workers, &PictureFileRead::readLibraryFile);
}

QString importMessage(const AssetLibrary::Added& added) {
    QStringList sentences;
    if (!added.unreadableFileNames.isEmpty())
        sentences.append(
            localized("Could not import %1: not a readable PNG, JPEG, TIFF, HEIC or GIF picture.")
                .arg(added.unreadableFileNames.join(QStringLiteral(", "))));
    if (!added.unsavedFileNames.isEmpty())
        sentences.append(localized("Could not import %1. %2")
                             .arg(added.unsavedFileNames.join(QStringLiteral(", ")),
                                  added.saveError ? added.saveError->message() : QString())
                             .trimmed());
    return sentences.join(QLatin1Char(' '));
}

} // namespace vantle::AssetPickerActions
