#pragma once

#include "Features/CreativeAtelier/PictureFileRead.h"

#include <functional>

class QObject;
class QThreadPool;

namespace vantle {
class ProjectEditor;
class WorkspaceState;
} // namespace vantle

// A picture file becoming an image layer of a window's project: read and decoded on a worker,
// then added on the GUI thread as "Add Image" (centred and selected, LayerOps::addImage). Of the
// imports started in one window the newest wins: an earlier one that ends later adds nothing.
// No step is made when the window's editor or workspace is gone.
namespace vantle::ImageLayerImport {

enum class Outcome {
    added,       // the picture is a layer now
    notAPicture, // the file could not be read as a picture within the caps; nothing changed
    dropped,     // a newer import took over, or the window is gone: nothing changed
};

// Runs on the GUI thread with what became of the import.
using Finished = std::function<void(Outcome outcome)>;

// Reads `path` with `read` on `pool`, then adds it as the image layer `name`. `finished` runs
// afterwards, unless `requester` is gone by then.
void start(const QString& path, const QString& name, ProjectEditor& editor, WorkspaceState& workspace,
           QObject& requester, Finished finished, QThreadPool& pool,
           PictureFileRead::Reader read = &PictureFileRead::readChosenFile);

} // namespace vantle::ImageLayerImport
