#pragma once

#include <QString>
#include <functional>

class QObject;
class QThreadPool;

namespace vantle {
class ProjectEditor;
}

// Setting the app of a window's project from a chosen or dropped ".app": the bundle is inspected
// on a worker and, back on the GUI thread, becomes the project's app as one named step. Of the
// choices made in one window the newest wins: an earlier inspection that ends later sets nothing.
namespace vantle::AppChoice {

struct Outcome {
    enum class Kind {
        set,     // the app is the project's now
        failed,  // the inspection failed; `message` says why
        dropped, // a newer choice took over, or the window's editor is gone: nothing changed
    };
    Kind kind = Kind::dropped;
    QString message;
};

// Runs on the GUI thread with what became of the choice.
using Finished = std::function<void(const Outcome& outcome)>;

// Inspects `bundlePath` on `pool`, then sets the app as the step `stepName` of `editor`'s project
// and runs `finished`. The step needs only the editor: when `requester` (the banner, the canvas)
// is gone by then, the app is set all the same and only `finished` is skipped. A window whose
// editor is gone gets no step.
void start(const QString& bundlePath, const QString& stepName, ProjectEditor& editor, QObject& requester,
           Finished finished, QThreadPool& pool);

} // namespace vantle::AppChoice
