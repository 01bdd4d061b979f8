#include "Features/CreativeAtelier/Canvas/CanvasDropHandler.h"

#include "Features/CreativeAtelier/AppChoiceGeneration.h"
#include "Features/CreativeAtelier/LayerOps.h"
#include "Features/CreativeAtelier/PictureLayerName.h"
#include "Features/Shell/Editing/ProjectEditor.h"
#include "Features/Shell/Editing/WorkspaceState.h"
#include "Persistence/DecodedPictureFile.h"
#include "Platform/Localization.h"
#include "Services/AppInspector.h"
#include "Services/AppInspectorError.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace vantle {

CanvasDropHandler::CanvasDropHandler(ProjectEditor& editor, WorkspaceState& workspace,
                                     DropClassification::FileProbe probe, PictureNamer namer, QObject* parent)
    : QObject(parent), m_editor(&editor), m_workspace(&workspace), m_probe(std::move(probe)),
      m_namer(namer ? std::move(namer) : PictureNamer(&PictureLayerName::fromPath)) {}

bool CanvasDropHandler::handleDrop(const QList<QUrl>& urls) {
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
    const quint64 generation = m_editor ? AppChoiceGeneration::next(*m_editor) : 0;
    auto* watcher = new QFutureWatcher<AppInfo>(this);
    connect(watcher, &QFutureWatcher<AppInfo>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (m_editor && !AppChoiceGeneration::isLatest(*m_editor, generation)) {
            Q_EMIT dropFinished(); // a later choice has taken over
            return;
        }
        const QFuture<AppInfo> future = watcher->future();
        try {
            const AppInfo info = future.result();
            if (m_editor)
                m_editor->change(localized("Choose App"), [&](DMGProject& project) { project.setApp(info); });
        } catch (const AppInspectorError& error) {
            if (m_workspace)
                m_workspace->setStatusMessage(error.message());
        } catch (...) {
            // Whatever else ended the inspection must not escape the event loop.
            if (m_workspace)
                m_workspace->setStatusMessage(localized("The app could not be inspected."));
        }
        Q_EMIT dropFinished();
    });
    watcher->setFuture(AppInspector::inspect(path));
}

void CanvasDropHandler::readPicture(const QString& path) {
    const QString name = m_namer(path);
    auto* watcher = new QFutureWatcher<std::optional<QByteArray>>(this);
    const QString fileName = QFileInfo(path).fileName();
    connect(watcher, &QFutureWatcher<std::optional<QByteArray>>::finished, this,
            [this, watcher, name, fileName] {
                watcher->deleteLater();
                const std::optional<QByteArray> bytes = watcher->future().result();
                if (m_editor && m_workspace) {
                    // The drop was accepted before the file was read, so a file that turns out to be
                    // no picture says so where the user looks, instead of vanishing.
                    if (bytes)
                        LayerOps::addImage(*bytes, name, *m_editor, *m_workspace);
                    else
                        m_workspace->setStatusMessage(
                            localized("\u201C%1\u201D could not be read as a picture.").arg(fileName));
                }
                Q_EMIT dropFinished();
            });
    // Only the bytes go into the project; the picture was decoded to know that they decode.
    watcher->setFuture(QtConcurrent::run([path] { return DecodedPictureFile::readBytes(path); }));
}

} // namespace vantle
