/*
 * Turns a drop into one of two background jobs, an app inspection or a picture import.
 * handleDrop() classifies the files with the same probe as accepts(), hands the path to the
 * matching job and does not wait for it. Each job's callback writes a failure to the status
 * message before it emits dropFinished(), so a listener finds the message already set.
 */
#include "Features/CreativeAtelier/Canvas/CanvasDropHandler.h"

#include "Features/CreativeAtelier/AppChoice.h"
#include "Features/CreativeAtelier/PictureLayerName.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/PictureLibrary/ImageLayerImport.h"
#include "Persistence/AssetLibrary.h"
#include "Platform/Localization.h"

#include <QFileInfo>

namespace vantle {

CanvasDropHandler::CanvasDropHandler(ProjectEditor& editor, WorkspaceState& workspace, QThreadPool& workers,
                                     DropClassification::FileProbe probe, QObject* parent)
    : QObject(parent), m_editor(&editor), m_workspace(&workspace), m_workers(workers),
      m_probe(std::move(probe)) {}

void CanvasDropHandler::setPictureLibrary(const AssetLibrary* library) {
    m_pictureLibrary = library;
}

bool CanvasDropHandler::accepts(const QList<QUrl>& urls) const {
    return DropClassification::classify(urls, m_probe).kind != DropClassification::Kind::refused;
}

bool CanvasDropHandler::handleDrop(const QList<QUrl>& urls) {
    // Classified afresh, because accepts() keeps no result and the files may have changed since it
    // answered.
    const DropClassification drop = DropClassification::classify(urls, m_probe);
    switch (drop.kind) {
    case DropClassification::Kind::app:
        inspectApp(drop.path);
        return true;
    case DropClassification::Kind::picture:
        readPicture(drop.path);
        return true;
    case DropClassification::Kind::refused:
        break;
    }
    return false;
}

void CanvasDropHandler::inspectApp(const QString& path) {
    // The signal goes out here before handleDrop() returns true, so a listener must be connected
    // before the drop.
    if (!m_editor)
        return Q_EMIT dropFinished();
    AppChoice::start(
        path, localized("Choose App"), *m_editor, *this,
        [this](const AppChoice::Outcome& outcome) {
            // The workspace may have gone while the worker ran, so it is tested again at this
            // point.
            if (outcome.kind == AppChoice::Outcome::Kind::failed && m_workspace)
                m_workspace->setStatusMessage(outcome.message);
            Q_EMIT dropFinished();
        },
        m_workers);
}

void CanvasDropHandler::readPicture(const QString& path) {
    // The import takes the workspace by reference and cannot start without one, whereas
    // inspectApp() would only lose its message.
    if (!m_editor || !m_workspace)
        return Q_EMIT dropFinished();
    // Copied into the callback by value, since `path` is a reference that may not outlive this
    // call.
    const QString fileName = QFileInfo(path).fileName();
    ImageLayerImport::start(
        path, PictureLayerName::forFile(path, m_pictureLibrary.data()), *m_editor, *m_workspace, *this,
        [this, fileName](ImageLayerImport::Outcome outcome) {
            // The drop was accepted from the file's first bytes, before it was decoded, so a
            // damaged picture says so where the user looks, instead of vanishing.
            if (outcome == ImageLayerImport::Outcome::notAPicture && m_workspace)
                m_workspace->setStatusMessage(
                    localized("\u201C%1\u201D could not be read as a picture.").arg(fileName));
            Q_EMIT dropFinished();
        },
        m_workers);
}

} // namespace vantle
