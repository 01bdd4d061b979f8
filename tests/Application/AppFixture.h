#pragma once

#include "Application/VantleApp.h"
#include "DMGEngine/DMGBuilder.h"
#include "Features/Editing/Document.h"
#include "Features/Shell/DocumentController.h"
#include "Features/Shell/MainWindow.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vantle {

// The application as a test makes it: the same composition root as the program a person starts,
// with the outside world replaced by recorders, so no chooser, alert, browser or preview window
// ever opens. Windows come from here, never from a hand-made MainWindow, so a window in a test
// has what a real window has (its services, its actions, its document controller).
struct AppFixture {
    // What the dialogs answer, and what they and the other outside calls were asked.
    std::optional<QString> chosenProject;
    std::optional<QString> saveLocation;
    DocumentClosing::Answer answer = DocumentClosing::Answer::cancel;
    int questions = 0;
    // What the question about a recovery copy answers, and the questions asked.
    DocumentController::RestoreAnswer restoreAnswer = DocumentController::RestoreAnswer::restore;
    QStringList restoreQuestions;
    QStringList errors;
    QStringList openedLinks;
    QStringList finderPreviews;
    // Whether the Finder preview, and the desktop after it, fail to open what they are given.
    bool finderPreviewFails = false;
    // Whether the Finder preview attaches the image and shows its window, as the program's does.
    bool showsFinderPreviews = false;
    // Runs the Export page's builds; empty: the engine.
    ExportSession::BuildFunction buildDMG;
    QStringList revealedFiles;
    // The Settings window's outside: the identities listed, the folder chosen, the refusals of a
    // chosen folder, the folders opened.
    QList<SigningIdentity> identities;
    std::optional<QString> chosenFolder;
    QStringList folderRefusals;
    QStringList openedFolders;
    // The alerts that told of damaged files set aside, and of settings that could not be saved.
    QStringList setAsideNotices;
    QStringList settingNotices;

    VantleApp app{environment()};

    AppFixture() = default;
    AppFixture(const AppFixture&) = delete;
    AppFixture& operator=(const AppFixture&) = delete;

    MainWindow& startWindow() { return app.startWindow(); }

    // A new document window holding `project`, shown, as File ▸ New makes one.
    MainWindow& documentWindow(const DMGProject& project = named(QStringLiteral("Installer"))) {
        return *app.documents().newDocument(project);
    }

    static DMGProject named(const QString& name) {
        DMGProject project;
        project.name = name;
        return project;
    }
    // A project named "Installer" with a layer of each kind: a shape, an arrow, a text, a picture.
    static DMGProject projectOfEveryLayerKind() {
        DMGProject project = named(QStringLiteral("Installer"));
        DesignLayer text;
        text.name = QStringLiteral("Caption");
        text.content = LayerContent::text(TextStyle{});
        DesignLayer arrow;
        arrow.name = QStringLiteral("Arrow");
        arrow.content = LayerContent::arrow(ArrowStyle{});
        DesignLayer picture;
        picture.name = QStringLiteral("Picture");
        picture.content = LayerContent::image({QStringLiteral("picture")});
        project.layers = {DesignLayer::shape(ShapeKind::rectangle, {40, 40, 200, 100}), arrow, text, picture};
        return project;
    }

private:
    VantleApp::Environment environment() {
        VantleApp::Environment world;
        world.documentDialogs = DocumentController::Dialogs{
            [this] { return chosenProject; },
            DocumentClosing::Dialogs{[this](const QString&, const QString&, bool) {
                                         ++questions;
                                         return answer;
                                     },
                                     [this](const QString&) { return saveLocation; },
                                     [this](const QString& message) { errors << message; }},
            [this](const QString& question, const QString&) {
                restoreQuestions << question;
                return restoreAnswer;
            }};
        world.openLink = [this](const QString& url) { openedLinks << url; };
        world.openFinderPreview = [this, shown = VantleApp::Environment::standard().openFinderPreview](
                                      const QString& image, const std::function<void()>& couldNotOpen) {
            finderPreviews << image;
            if (showsFinderPreviews)
                return shown(image, couldNotOpen);
            if (finderPreviewFails && couldNotOpen)
                couldNotOpen();
        };
        world.buildDMG = [this](const BuildRequest& request, BuildEventStream& events,
                                const CancellationToken& cancellation) {
            return buildDMG ? buildDMG(request, events, cancellation)
                            : DMGBuilder::build(request, events, cancellation);
        };
        world.revealFile = [this](const QString& path) { revealedFiles << path; };
        // Read on a worker when the Signing tab is shown: set it before.
        world.settings.listIdentities = [this](const CancellationToken&) { return identities; };
        world.settings.chooseFolder = [this](QWidget*, const QString&) { return chosenFolder; };
        // Told why, the user cancels the chooser that opens again.
        world.settings.refuseFolder = [this](QWidget*, const QString& message, const QString&) {
            folderRefusals << message;
            chosenFolder.reset();
        };
        world.settings.openFolder = [this](const QString& folder) { openedFolders << folder; };
        world.tellSetAsideFiles = [this](const QString& message) { setAsideNotices << message; };
        world.tellSettingNotSaved = [this](const QString& message) { settingNotices << message; };
        return world;
    }
};

} // namespace vantle
