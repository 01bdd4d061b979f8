#pragma once

#include "Features/CreativeAtelier/CanvasActions.h"
#include "Features/Editing/SidebarItem.h"
#include "Features/Exporting/ExportSession.h"

#include <QString>
#include <functional>
#include <optional>
#include <span>

class QWidget;

namespace vantle {

class AppServices;
class ProjectEditor;
class WorkspaceState;

// What the window gives every page it shows.
struct PageContext {
    WorkspaceState& workspace;
    ProjectEditor* editor = nullptr; // none in the start window
    AppServices& services;
    // A page without a project offers to make or open one; the application does it.
    std::function<void()> newProject{};
    std::function<void()> openProject{};
    // A new document window holding a given project, and a given package opened in its window.
    std::function<void(const DMGProject&)> newDocumentWith{};
    std::function<void(const QString& packagePath)> openPackage{};
    // The design page hands its canvas actions to the window's menus, anew on each change.
    std::function<void(std::optional<CanvasActions>)> publishCanvasActions{};
    // Runs the builds of the Export page and Quick Create; empty: the engine.
    ExportSession::BuildFunction buildDMG{};
    // Shows a file selected in the desktop's file manager; a recorder in tests.
    std::function<void(const QString& path)> revealFile{};
    // Opens an address in the web browser; a recorder in tests.
    std::function<void(const QString& url)> openLink{};
    // Shows a finished DMG's volume in the Finder preview ("Open DMG"), calling `couldNotOpen`
    // when neither it nor the desktop could open the file; a recorder in tests.
    std::function<void(const QString& dmg, std::function<void()> couldNotOpen)> openDMG{};
};

// How the window makes the page of one sidebar item: a page of a project is offered to be made
// or opened in a window without one; every other page is made by `make`, which is the plain
// placeholder until the page's own view is built. The window owns what it gets.
struct PageFactory {
    SidebarItem item;
    bool needsProject;
    QWidget* (*make)(SidebarItem item, const PageContext& context);
};

// One row per sidebar item, in sidebar order.
std::span<const PageFactory> pageFactories();

// The page of `item` as its row makes it.
QWidget* makePage(SidebarItem item, const PageContext& context);

} // namespace vantle
