#include "Features/Shell/DocumentController.h"

#include "Features/Editing/AppServices.h"
#include "Features/Editing/Document.h"
#include "Features/Editing/DocumentError.h"
#include "Features/Shell/MainWindow.h"
#include "Platform/CanonicalPath.h"
#include "Platform/Error.h"
#include "Platform/Localization.h"

#include <QLocale>

namespace vantle {

DocumentController::DocumentController(AppActions appActions, AppServices& services, Dialogs dialogs,
                                       QObject* parent)
    : QObject(parent), m_actions(std::move(appActions)), m_services(services), m_dialogs(std::move(dialogs)) {
    m_actions.newDocument = [this] { newDocument(AppServices::newProjectTemplate()); };
    m_actions.openDocument = [this] { chooseAndOpen(); };
    m_actions.newDocumentWith = [this](const DMGProject& project) { newDocument(project); };
    // The pages open recent projects from inside a card's click: no dialog there, a package that
    // cannot be read simply does not open (the list drops it on its next refresh).
    m_actions.openPackage = [this](const QString& path) { open(path, OpenFailure::quiet); };
    m_actions.save = [this](MainWindow& window, bool askLocation) { return save(window, askLocation); };
    m_actions.mayClose = [this](MainWindow& window) { return mayClose(window); };
}

DocumentController::~DocumentController() {
    for (const QPointer<MainWindow>& window : m_windows)
        delete window.data();
}

QList<MainWindow*> DocumentController::windows() const {
    QList<MainWindow*> open;
    for (const QPointer<MainWindow>& window : m_windows)
        if (window)
            open << window.data();
    return open;
}

MainWindow* DocumentController::addWindow(std::unique_ptr<Document> document) {
    Document* added = document.get();
    auto* window = new MainWindow(m_actions, m_services, std::move(document));
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(added, &Document::filePathChanged, this, [this, added] {
        if (added->filePath())
            noteRecent(*added->filePath());
    });
    // The file holds the changes now: a recovery copy of them is no longer wanted.
    connect(added, &Document::saved, this, [this, added] { m_recoveryCopies.remove(added->recoveryID()); });
    m_windows.removeAll(nullptr);
    m_windows << window;
    // A new or opened document comes up in front, over the start window too.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

MainWindow* DocumentController::newDocument(const DMGProject& project) {
    return addWindow(std::make_unique<Document>(project));
}

MainWindow* DocumentController::open(const QString& path, OpenFailure failure) {
    // Two spellings of one package (a trailing slash, "..", a symlinked folder) are one document.
    const QString wanted = platform::canonicalPath(path);
    for (MainWindow* window : windows()) {
        const auto& filePath = window->document()->filePath();
        if (filePath && platform::canonicalPath(*filePath) == wanted) {
            window->show();
            window->raise();
            window->activateWindow();
            return window;
        }
    }
    std::unique_ptr<Document> document;
    try {
        document = Document::open(path);
    } catch (const DocumentError& error) {
        if (failure == OpenFailure::shown && m_dialogs.closing.showError)
            m_dialogs.closing.showError(error.message());
        return nullptr;
    }
    if (document->filePath())
        noteRecent(*document->filePath());
    return addWindow(std::move(document));
}

void DocumentController::chooseAndOpen() {
    if (!m_dialogs.chooseProject)
        return;
    if (const auto path = m_dialogs.chooseProject())
        open(*path);
}

bool DocumentController::save(MainWindow& window, bool askLocation) {
    Document* document = window.document();
    if (!document)
        return false;
    try {
        if (askLocation || !document->filePath()) {
            const auto location = m_dialogs.closing.chooseSaveLocation
                                      ? m_dialogs.closing.chooseSaveLocation(document->displayName())
                                      : std::nullopt;
            if (!location)
                return false;
            document->saveAs(*location);
        } else {
            document->save();
            noteRecent(*document->filePath());
        }
        return true;
    } catch (const DocumentError& error) {
        if (m_dialogs.closing.showError)
            m_dialogs.closing.showError(error.message());
        return false;
    }
}

void DocumentController::noteRecent(const QString& path) {
    m_services.recents().note(path);
}

bool DocumentController::mayClose(MainWindow& window) {
    Document* document = window.document();
    if (!document)
        return true;
    if (!DocumentClosing::mayClose(*document, m_dialogs.closing))
        return false;
    // Saved, or the user chose not to keep the changes.
    m_recoveryCopies.remove(document->recoveryID());
    return true;
}

bool DocumentController::closeAll() {
    for (MainWindow* window : windows())
        if (!window->close())
            return false;
    return true;
}

void DocumentController::keepUnsavedWork() {
    for (MainWindow* window : windows()) {
        const Document* document = window->document();
        if (!document)
            continue;
        // Changed back to what its file holds: an earlier copy would bring back what was undone.
        if (!document->isModified()) {
            m_recoveryCopies.remove(document->recoveryID());
            continue;
        }
        const RecoveryCopy copy{document->recoveryID(), document->filePath(), document->displayName(),
                                QDateTime::currentDateTimeUtc()};
        try {
            m_recoveryCopies.write(copy, document->project());
        } catch (const Error& error) {
            // The application is being ended: there is no one to tell but its log.
            qWarning("The unsaved changes to \"%s\" could not be kept: %s", qUtf8Printable(copy.displayName),
                     qUtf8Printable(error.message()));
        }
    }
}

void DocumentController::offerRecoveredWork() {
    if (!m_dialogs.askToRestore)
        return;
    for (const RecoveryCopy& copy : m_recoveryCopies.list()) {
        const QString question =
            localized("Vantle was ended before the changes to \u201C%@\u201D were saved.")
                .replace(QStringLiteral("%@"), copy.displayName);
        const QString detail =
            localized("They were kept on %@. Restore them to go on working, or discard them.")
                .replace(QStringLiteral("%@"),
                         QLocale().toString(copy.written.toLocalTime(), QLocale::ShortFormat));
        switch (m_dialogs.askToRestore(question, detail)) {
        case RestoreAnswer::restore:
            restore(copy);
            break;
        case RestoreAnswer::discard:
            m_recoveryCopies.remove(copy.id);
            break;
        case RestoreAnswer::none:
            // Nobody chose: the application is being ended. Everything stays for the next start.
            return;
        }
    }
}

void DocumentController::restore(const RecoveryCopy& copy) {
    DMGProject project;
    try {
        project = m_recoveryCopies.read(copy.id);
    } catch (const Error& error) {
        // It stays where it is, for the user to look at.
        if (m_dialogs.closing.showError)
            m_dialogs.closing.showError(
                localized(
                    "The changes to \u201C%1\u201D could not be restored. They are kept in \u201C%2\u201D.")
                    .arg(copy.displayName, m_recoveryCopies.packagePath(copy.id)) +
                QLatin1Char(' ') + error.message());
        return;
    }
    addWindow(Document::recovered(project, copy.filePath, copy.id));
}

} // namespace vantle
