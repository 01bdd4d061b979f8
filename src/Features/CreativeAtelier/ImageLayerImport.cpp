/*
 * Reads a picture on a worker and lands the result on an editor and workspace that may have closed
 * meanwhile. Each start takes a number from the editor, and the landing compares it before
 * touching the project, so overlapping reads may end in any order.
 */
#include "Features/CreativeAtelier/ImageLayerImport.h"

#include "Features/CreativeAtelier/LatestRequest.h"
#include "Features/CreativeAtelier/LayerOps.h"
#include "Features/Shell/Editing/ProjectEditor.h"
#include "Features/Shell/Editing/WorkspaceState.h"

#include <QPointer>

namespace vantle::ImageLayerImport {

namespace {
constexpr const char* kRequestKind = "vantleImageLayerImportRequest";
} // namespace

void start(const QString& path, const QString& name, ProjectEditor& editor, WorkspaceState& workspace,
           QObject& requester, Finished finished, QThreadPool& pool, PictureFileRead::Reader read) {
    // Taken before the read begins, so a later start outdates this one at once, even while its
    // file is still being read.
    const quint64 number = LatestRequest::next(editor, kRequestKind);
    QPointer<ProjectEditor> target(&editor);
    QPointer<WorkspaceState> window(&workspace);
    // The requester receives the landing, so a result whose requester is gone is dropped whole:
    // a page closed mid-read adds nothing.
    PictureFileRead::start(
        path, requester,
        [name, target, window, finished = std::move(finished),
         number](const std::optional<QByteArray>& bytes) {
            Outcome outcome = Outcome::dropped;
            // The pointers are tested first because isLatest needs a living editor.
            if (target && window && LatestRequest::isLatest(*target, kRequestKind, number)) {
                if (bytes)
                    LayerOps::addImage(*bytes, name, *target, *window);
                outcome = bytes ? Outcome::added : Outcome::notAPicture;
            }
            if (finished)
                finished(outcome);
        },
        pool, std::move(read));
}

} // namespace vantle::ImageLayerImport
