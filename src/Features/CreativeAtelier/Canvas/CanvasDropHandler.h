#pragma once

#include "Features/CreativeAtelier/Canvas/DropClassification.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>
#include <functional>

namespace vantle {

class ProjectEditor;
class WorkspaceState;

// Files dropped on the canvas. A dropped app is inspected on a worker and becomes the project's
// app as "Choose App" (AppChoice); an inspection that fails puts its message in the window's
// status message, where the user sees it. A dropped picture is read and decoded on a worker
// (regular files under the picture size cap only, so a FIFO or a huge file cannot freeze the
// window or exhaust memory) and, when it decodes, added as an image layer ("Add Image",
// ImageLayerImport). Results arrive on the main thread and are dropped when the handler, the
// editor or the workspace is gone.
class CanvasDropHandler : public QObject {
    Q_OBJECT

public:
    // The image layer's name for a picture file.
    using PictureNamer = std::function<QString(const QString& path)>;

    CanvasDropHandler(ProjectEditor& editor, WorkspaceState& workspace,
                      QThreadPool& workers = *QThreadPool::globalInstance(),
                      DropClassification::FileProbe probe = DropClassification::FileProbe::system(),
                      PictureNamer namer = {}, QObject* parent = nullptr);

    // Whether the canvas accepts the drop; the work on an accepted file goes on afterwards.
    bool handleDrop(const QList<QUrl>& urls);

Q_SIGNALS:
    // An accepted drop's background work has ended and its result, if any, was applied.
    void dropFinished();

private:
    void inspectApp(const QString& path);
    void readPicture(const QString& path);

    QPointer<ProjectEditor> m_editor;
    QPointer<WorkspaceState> m_workspace;
    QThreadPool& m_workers;
    DropClassification::FileProbe m_probe;
    PictureNamer m_namer;
};

} // namespace vantle
