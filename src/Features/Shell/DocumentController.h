#pragma once

#include "Features/Editing/DocumentClosing.h"
#include "Features/Shell/AppActions.h"
#include "Models/DMGProject.h"
#include "Persistence/RecoveryCopies.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace vantle {

class AppServices;
class MainWindow;

// The project document windows: a new one from the new-project template, one per package opened
// (a package already open raises its window instead of opening a second copy whose save would
// overwrite the first one's edits), saving, and the question about unsaved changes before a
// window closes or the application quits. Every opened or saved package is noted as recent.
class DocumentController : public QObject {
    Q_OBJECT

public:
    enum class RestoreAnswer { restore, discard, none };

    struct Dialogs {
        // The folder chooser for a project package; none when cancelled.
        std::function<std::optional<QString>()> chooseProject;
        DocumentClosing::Dialogs closing;
        // Asks whether to restore unsaved changes kept when the application was last ended: the
        // button chosen, or none when the question was ended without one (a termination signal
        // ends it to end the application).
        std::function<RestoreAnswer(const QString& question, const QString& detail)> askToRestore;
    };

    // `appActions`: what the windows ask of the application beyond documents; the controller
    // fills in new, open, save and the close question. Every window it makes gets `services`,
    // whose recent projects are told of every package opened or saved.
    DocumentController(AppActions appActions, AppServices& services, Dialogs dialogs,
                       QObject* parent = nullptr);
    ~DocumentController() override;

    // The actions every window of the application gets, documents included.
    const AppActions& actions() const { return m_actions; }

    // A new untitled window holding `project`, shown.
    MainWindow* newDocument(const DMGProject& project);
    // Whether a package that cannot be read is reported in a dialog.
    enum class OpenFailure { shown, quiet };
    // The package's window: the one already showing it, raised, else a new one. None when the
    // package cannot be read; the error was shown unless asked to stay quiet.
    MainWindow* open(const QString& path, OpenFailure failure = OpenFailure::shown);
    // Asks for a package and opens it; cancelling changes nothing.
    void chooseAndOpen();
    // Saves the window's document; asks for a location while it is untitled or when asked to.
    // Whether it was saved; a failure was shown.
    bool save(MainWindow& window, bool askLocation);
    // Whether the window may close: asks about unsaved changes.
    bool mayClose(MainWindow& window);
    // Closes every document window, asking about each; false as soon as one stays open.
    bool closeAll();

    // Writes each document's unsaved changes to a recovery copy, for when the application is
    // being ended and nobody can be asked. A copy goes once its document is saved or closed.
    void keepUnsavedWork();
    // Asks about each recovery copy left by an earlier run: "Restore" opens its document with the
    // changes (the copy stays until it is saved or closed), "Discard" removes it. A question left
    // without an answer keeps its copy and those not asked yet, for the next start. Asked before
    // any package is opened, so a package opened later finds its restored window.
    void offerRecoveredWork();

    QList<MainWindow*> windows() const;

private:
    MainWindow* addWindow(std::unique_ptr<class Document> document);

    void noteRecent(const QString& path);
    void restore(const RecoveryCopy& copy);

    AppActions m_actions;
    AppServices& m_services;
    Dialogs m_dialogs;
    RecoveryCopies m_recoveryCopies;
    QList<QPointer<MainWindow>> m_windows;
};

} // namespace vantle
