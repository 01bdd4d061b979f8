#pragma once

#include "Features/Exporting/ExportSession.h"
#include "Features/Shell/MenuCommand.h"
#include "Models/DMGProject.h"

#include <QString>
#include <functional>

class QWidget;

namespace vantle {

class Document;
class MainWindow;

// What a window asks of the application: the commands that reach beyond the window itself.
// Every field may be empty (a test's window), which makes its command do nothing.
struct AppActions {
    std::function<void()> newDocument{};
    std::function<void()> openDocument{};
    // A new untitled window holding the given project (Quick Create's design, a template).
    std::function<void(const DMGProject&)> newDocumentWith{};
    // Opens the package at the path in its own window (a recent project); an unreadable package
    // is not opened and not reported: the pages call this from a card's click.
    std::function<void(const QString& packagePath)> openPackage{};
    std::function<void()> showStartWindow{};
    std::function<void()> openSettings{};
    std::function<void()> quit{};
    std::function<void()> checkForUpdates{};
    std::function<bool()> canCheckForUpdates{};
    std::function<QString()> updateUnavailableReason{};
    // Saves the window's document, asking for a location while it is untitled; whether it saved.
    std::function<bool(MainWindow&, bool askLocation)> save{};
    // Whether the window may close now (asks about unsaved changes).
    std::function<bool(MainWindow&)> mayClose{};
    // Opens an address in the web browser.
    std::function<void(const QString& url)> openLink{};
    // Attaches a finished image and shows its volume (the Finder preview, "Open DMG"); when that
    // fails the desktop opens the file, and when it cannot either, `couldNotOpen` is called.
    std::function<void(const QString& image, std::function<void()> couldNotOpen)> openFinderPreview{};
    // Runs every build of the window (the Export page's, Quick Create's and the Finder preview's);
    // empty: the engine.
    ExportSession::BuildFunction buildDMG{};
    // Shows a file selected in the desktop's file manager ("Reveal in Finder").
    std::function<void(const QString& path)> revealFile{};
    // The update component's switches, for a form that embeds them (the setup wizard).
    std::function<QWidget*(QWidget* parent)> updatePreferences{};
};

// Carries out a command that acts on the application rather than on a window's values: new,
// open, the start window, Settings, quit, the setup assistant, the help link and the update
// check. A window without a workspace (Settings) sends Quick Create and Help here too, which
// show the start window. Returns false for a window's own command.
bool performAppCommand(MenuCommand command, const AppActions& actions);

// Whether a check for updates may begin now, or why it never can.
void applyUpdateState(MenuContext& context, const AppActions& actions);

// The vendor's guide to notarizing software, behind the Help menu's link.
inline constexpr const char* kNotarizationGuideURL =
    "https://developer.apple.com/documentation/security/notarizing-macos-software-before-distribution";

} // namespace vantle
