#include "Features/PictureLibrary/ImageLayerImport.h"

#include "Features/Editing/LayerOps.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"

#include <QPointer>

namespace vantle::ImageLayerImport {

void start(const QString& path, const QString& name, ProjectEditor& editor, WorkspaceState& workspace,
           QObject& requester, Finished finished, QThreadPool& pool, PictureFileRead::Reader read) {
    QPointer<ProjectEditor> target(&editor);
    QPointer<WorkspaceState> window(&workspace);
    QPointer<QObject> asker(&requester);
    // The window's editor receives the landing, not the requester: a page closed or rebuilt
    // mid-read still gets its layer. Adding is additive, so every import lands; only the message
    // back needs the requester.
    PictureFileRead::start(
        path, editor,
        [name, target, window, asker,
         finished = std::move(finished)](const std::optional<QByteArray>& bytes) {
            Outcome outcome = Outcome::dropped;
            if (target && window) {
                if (bytes)
                    LayerOps::addImage(*bytes, name, *target, *window);
                outcome = bytes ? Outcome::added : Outcome::notAPicture;
            }
            if (asker && finished)
                finished(outcome);
        },
        pool, std::move(read));
}

} // namespace vantle::ImageLayerImport
