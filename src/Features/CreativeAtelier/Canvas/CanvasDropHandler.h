#pragma once

#include "Features/CreativeAtelier/Canvas/DropClassification.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

namespace vantle {

class AssetLibrary;
class ProjectEditor;
class WorkspaceState;

// Files dropped on the canvas. A dropped app is inspected on a worker and becomes the project's
// app as "Choose App" (AppChoice); an inspection that fails puts its message in the window's
// status message, where the user sees it. A dropped picture is read and decoded on a worker
// (regular files under the picture size cap only, so a FIFO or a huge file cannot freeze the
// window or exhaust memory) and, when it decodes, added as an image layer ("Add Image",
// ImageLayerImport) named after its file, or as the picture library names it when it is one of
// the library's stored copies (PictureLayerName). Results arrive on the main thread and are
// dropped when the handler, the editor or the workspace is gone.
class CanvasDropHandler : public QObject {
    Q_OBJECT

public:
    CanvasDropHandler(ProjectEditor& editor, WorkspaceState& workspace,
                      QThreadPool& workers = *QThreadPool::globalInstance(),
                      DropClassification::FileProbe probe = DropClassification::FileProbe::system(),
                      QObject* parent = nullptr);

    // The picture library whose stored copies, dragged from its tiles, keep the names it shows.
    void setPictureLibrary(const AssetLibrary* library);

    // Whether handleDrop() would accept these files now; reads no more than a file's first bytes.
    bool accepts(const QList<QUrl>& urls) const;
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
    QPointer<const AssetLibrary> m_pictureLibrary;
};

} // namespace vantle
