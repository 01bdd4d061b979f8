#pragma once

#include "Features/PictureLibrary/PictureFileRead.h"

#include <functional>

class QObject;
class QThreadPool;

namespace vantle {
class ProjectEditor;
class WorkspaceState;
} // namespace vantle

// A picture file becoming an image layer of a window's project: read and decoded on a worker,
// then added on the GUI thread as "Add Image" (centred and selected, LayerOps::addImage). Adding
// is additive: every import of a window lands, two dropped pictures make two layers. No step is
// made only when the window's editor or workspace is gone.
namespace vantle::ImageLayerImport {

enum class Outcome {
    added,       // the picture is a layer now
    notAPicture, // the file could not be read as a picture within the caps; nothing changed
    dropped,     // the window is gone: nothing changed
};

// Runs on the GUI thread with what became of the import.
using Finished = std::function<void(Outcome outcome)>;

// Reads `path` with `read` on `pool`, then adds it as the image layer `name`. The layer needs only
// the window: when `requester` (the page, the canvas, the asset picker) is gone by then, it is
// added all the same and only `finished` is skipped.
void start(const QString& path, const QString& name, ProjectEditor& editor, WorkspaceState& workspace,
           QObject& requester, Finished finished, QThreadPool& pool,
           PictureFileRead::Reader read = &PictureFileRead::readChosenFile);

} // namespace vantle::ImageLayerImport
