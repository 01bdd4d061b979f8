#include "Application/VantleApp.h"

#include "Application/UpdatePrompts.h"
#include "Application/WindowIconAfterFirstFrame.h"
#include "DMGEngine/DMGBuilder.h"
#include "DesignSystem/AppIcon.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/ReducedMotion.h"
#include "DesignSystem/TextInputKeys.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/Document.h"
#include "Features/Shell/DocumentController.h"
#include "Features/Shell/FinderPreview/FinderPreview.h"
#include "Features/Shell/FinderPreview/FinderPreviewMounts.h"
#include "Features/Shell/FinderPreview/FinderPreviewWindow.h"
#include "Features/Shell/MainWindow.h"
#include "Features/Shell/SettingsWindow.h"
#include "Features/Shell/StandardDocumentDialogs.h"
#include "Features/Shell/UpdatePreferences.h"
#include "Persistence/SystemRecentDocuments.h"
#include "Platform/Desktop/RevealInFileManager.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"
#include "Services/Updates/AppUpdater.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QSessionManager>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace vantle {

namespace {

// A session manager's "die" (a logout going ahead) reaches the application as a Quit event, which
// closes each window and so would ask about unsaved changes with nobody left to answer. When
// documents hold unsaved changes, the Quit is taken here and the event loop ends at once, which
// keeps them for the next start (aboutToQuit). Our own Quit comes only after every window closed,
// asked.
class QuitKeepsUnsavedWork : public QObject {
public:
    QuitKeepsUnsavedWork(std::function<bool()> hasUnsavedWork, QObject* parent)
        : QObject(parent), m_hasUnsavedWork(std::move(hasUnsavedWork)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != qApp || event->type() != QEvent::Quit || !m_hasUnsavedWork())
            return false;
        QCoreApplication::exit(0);
        return true;
    }

private:
    std::function<bool()> m_hasUnsavedWork;
};

} // namespace

VantleApp::Environment VantleApp::Environment::standard() {
    Environment environment;
    environment.documentDialogs = standardDocumentDialogs();
    environment.openLink = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    // A finished preview build, or an exported DMG, is attached read-only and shown as Finder
    // would show it.
    environment.openFinderPreview = [](const QString& image, std::function<void()> couldNotOpen) {
        FinderPreviewMounts& mounts = FinderPreviewMounts::shared();
        FinderPreview::open(image, mounts, FinderPreviewWindow::presenter(mounts, std::move(couldNotOpen)));
    };
    environment.revealFile = [](const QString& path) { platform::desktop::revealInFileManager(path); };
    environment.settings = SettingsView::Outside::standard();
    environment.tellSetAsideFiles = [](const QString& message) {
        QMessageBox box(QMessageBox::Warning, localized("Vantle"),
                        localized("Some of your saved files could not be read."), QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setInformativeText(message);
        makePlainText(box);
        box.exec();
    };
    environment.tellSettingNotSaved = [](const QString& message) {
        QMessageBox box(QMessageBox::Warning, localized("Vantle"),
                        localized("Your settings could not be saved."), QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setInformativeText(message);
        makePlainText(box);
        box.exec();
    };
    return environment;
}

VantleApp::VantleApp(Environment environment)
    : m_settingsOutside(std::move(environment.settings)),
      m_tellSetAsideFiles(std::move(environment.tellSetAsideFiles)),
      m_services(std::make_unique<AppServices>()), m_updater(std::make_unique<AppUpdater>()),
      m_updatePrompts(std::make_unique<UpdatePrompts>(*m_updater)) {
    // Records that vanish from view must never be a silent loss: what was set aside at the start
    // is told with the first window, a template file found damaged later when it is found.
    const platform::UserDefaults& settings = platform::UserDefaults::standard();
    const auto noteDamagedSettings = [this](const QString& path, const QString& setAside,
                                            const QString& whyLeft) {
        if (!setAside.isEmpty())
            m_untoldSetAsideFiles.append({path, setAside, {}});
        else if (!whyLeft.isEmpty())
            m_untoldSetAsideFiles.append({path, path, whyLeft});
    };
    noteDamagedSettings(settings.filePath(), settings.setAsidePath(), settings.repairFailure());
    const UpdateSettings& updateSettings = m_updater->controller().settings();
    noteDamagedSettings(updateSettings.filePath(), updateSettings.setAsidePath(),
                        updateSettings.repairFailure());
    m_untoldSetAsideFiles += m_services->setAsideFiles();
    // Queued: the alert comes up once the control that made the change has settled.
    QObject::connect(
        &platform::UserDefaults::standard(), &platform::UserDefaults::writeFailed, m_services.get(),
        [tell = std::move(environment.tellSettingNotSaved)](const QString& message) {
            if (tell)
                tell(message);
        },
        Qt::QueuedConnection);
    // A damaged settings file that could not be set aside at the start is, once a change sets it aside.
    QObject::connect(
        &platform::UserDefaults::standard(), &platform::UserDefaults::fileSetAside, m_services.get(),
        [this](const QString& path) {
            m_untoldSetAsideFiles.append({platform::UserDefaults::standard().filePath(), path, {}});
            tellSetAsideFilesLater();
        });
    QObject::connect(&m_services->templates(), &TemplateLibrary::fileSetAside, m_services.get(),
                     [this](const SetAsideFile& file) {
                         m_untoldSetAsideFiles.append(file);
                         tellSetAsideFilesLater();
                     });
    // Asked now, so the desktop's answer is in before the first sidebar slides.
    ReducedMotion::instance();
    // Every window (start, documents, Settings, dialogs) carries Vantle's own icon, from the
    // start window's first frame on.
    new WindowIconAfterFirstFrame(&AppIcon::icon, m_services.get());
    // Text fields keep their editing keys from the windows' shortcuts, and hand Undo on.
    TextInputKeys::install(*QCoreApplication::instance());
    AppActions actions;
    actions.checkForUpdates = [this] { m_updater->checkForUpdates(); };
    actions.canCheckForUpdates = [this] { return m_updater->canCheckForUpdates(); };
    actions.updateUnavailableReason = [this] { return m_updater->unavailableReason(); };
    actions.showStartWindow = [this] { showStartWindow(); };
    actions.openSettings = [this] { showSettings(); };
    actions.quit = [this] { quit(); };
    actions.openLink = std::move(environment.openLink);
    actions.openFinderPreview = std::move(environment.openFinderPreview);
    // A Finder preview of the file a build is about to write is closed and detached first: else its
    // window would go on showing the old image, whose volume would stay attached with its file gone.
    ExportSession::BuildFunction build = environment.buildDMG;
    if (!build)
        build = [](const BuildRequest& request, BuildEventStream& events,
                   const CancellationToken& cancellation) {
            return DMGBuilder::build(request, events, cancellation);
        };
    actions.buildDMG = FinderPreviewMounts::shared().releasingPreviews(std::move(build));
    actions.revealFile = std::move(environment.revealFile);
    actions.updatePreferences = [this](QWidget* parent) { return new UpdatePreferences(*m_updater, parent); };
    m_documents =
        std::make_unique<DocumentController>(actions, *m_services, std::move(environment.documentDialogs));
    m_startWindow = std::make_unique<MainWindow>(m_documents->actions(), *m_services);
    m_startWindow->setObjectName(QStringLiteral("home"));
    // Windows closed through their question hold nothing unsaved; what is still unsaved when the
    // application quits was never asked about (a termination signal, a session manager's "die"
    // after a logout that allowed no questions): it is kept for the next start.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, m_services.get(), [this] { keepUnsavedWork(); });
    new QuitKeepsUnsavedWork([this] { return hasUnsavedWork(); }, m_services.get());
#if QT_CONFIG(sessionmanager)
    // A logout under a session manager asks every client first; only a client with unsaved work
    // asks for the user's attention.
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, m_services.get(),
                     [this](QSessionManager& manager) {
                         if (hasUnsavedWork() && !agreeToEndSession(manager.allowsInteraction()))
                             manager.cancel();
                     });
#endif
}

VantleApp::~VantleApp() = default;

MainWindow& VantleApp::startWindow() {
    return *m_startWindow;
}

void VantleApp::showStartWindow() {
    m_startWindow->show();
    m_startWindow->raise();
    m_startWindow->activateWindow();
    m_startWindow->presentSetupIfNeeded();
    tellSetAsideFilesLater();
}

void VantleApp::tellSetAsideFilesLater() {
    // Queued: the alert comes up over the window just shown, never in the middle of a reload.
    QTimer::singleShot(0, m_services.get(), [this] {
        if (m_untoldSetAsideFiles.isEmpty() || !m_tellSetAsideFiles)
            return;
        const QString message = setAsideNotice(m_untoldSetAsideFiles);
        m_untoldSetAsideFiles.clear();
        m_tellSetAsideFiles(message);
    });
}

SettingsWindow& VantleApp::settingsWindow() {
    if (!m_settingsWindow)
        m_settingsWindow = std::make_unique<SettingsWindow>(m_documents->actions(), *m_services, *m_updater,
                                                            m_settingsOutside);
    return *m_settingsWindow;
}

void VantleApp::showSettings() {
    SettingsWindow& window = settingsWindow();
    window.show();
    window.raise();
    window.activateWindow();
}

void VantleApp::offerRecoveredWork() {
    m_documents->offerRecoveredWork();
}

bool VantleApp::hasUnsavedWork() const {
    const QList<MainWindow*> windows = m_documents->windows();
    return std::any_of(windows.begin(), windows.end(), [](MainWindow* window) {
        return window->document() && window->document()->isModified();
    });
}

void VantleApp::keepUnsavedWork() {
    m_documents->keepUnsavedWork();
}

bool VantleApp::agreeToEndSession(bool mayAsk) {
    if (!mayAsk) {
        keepUnsavedWork();
        return true;
    }
    return m_documents->closeAll();
}

void VantleApp::openPaths(const QStringList& paths) {
    for (const QString& path : paths)
        m_documents->open(path);
}

void VantleApp::quit() {
    if (!m_documents->closeAll())
        return;
    if (m_settingsWindow)
        m_settingsWindow->close();
    m_startWindow->close();
    QApplication::quit();
}

} // namespace vantle
