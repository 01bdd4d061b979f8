#include "Features/Shell/PageFactories.h"

#include "Features/CreativeAtelier/CreativeAtelierView.h"
#include "Features/CreativeAtelier/Layers/LayersPanel.h"
#include "Features/CreativeAtelier/PropertiesInspector/PropertiesInspector.h"
#include "Features/Editing/AppServices.h"
#include "Features/Export/ExportCenterView.h"
#include "Features/Help/HelpView.h"
#include "Features/Home/HomeView.h"
#include "Features/Library/AssetsView.h"
#include "Features/Library/BackgroundsView.h"
#include "Features/Library/PresetsView.h"
#include "Features/Projects/RecentProjectsView.h"
#include "Features/QuickCreate/QuickCreateView.h"
#include "Features/Shell/HelpKeyboard.h"
#include "Features/Shell/NoProjectView.h"
#include "Features/Shell/PagePlaceholder.h"
#include "Features/Signing/SigningView.h"
#include "Features/Templates/TemplatesView.h"
#include "Features/Validation/ValidationView.h"
#include "Platform/UserDefaults.h"

namespace vantle {

namespace {

// The pages' own views join here as they are built; until then each page names itself.
QWidget* placeholder(SidebarItem item, const PageContext&) {
    return new PagePlaceholder(item);
}

// The canvas with its layers panel and inspector; it publishes its canvas actions while it lives.
QWidget* designPage(SidebarItem, const PageContext& context) {
    auto* view =
        new CreativeAtelierView(*context.editor, context.workspace, platform::UserDefaults::standard());
    view->setLayersPanel(new LayersPanel(*context.editor, context.workspace, context.services.assets()));
    view->setInspector(
        new PropertiesInspector(*context.editor, context.workspace, platform::UserDefaults::standard()));
    view->setTemplateLibrary(&context.services.templates());
    view->setPictureLibrary(context.services.assets());
    const auto publish = [view, publishCanvasActions = context.publishCanvasActions] {
        if (publishCanvasActions)
            publishCanvasActions(view->canvasActions());
    };
    publish();
    QObject::connect(view, &CreativeAtelierView::canvasActionsChanged, view, publish);
    return view;
}

QWidget* exportPage(SidebarItem, const PageContext& context) {
    ExportCenterView::Outside outside;
    outside.build = context.buildDMG;
    outside.reveal = context.revealFile;
    outside.openDMG = context.openDMG;
    return new ExportCenterView(*context.editor, context.workspace, context.services.presets(),
                                std::move(outside));
}

// Settings is a window of its own: choosing it opens that window and puts the page back, so this
// row only stands in should the window ever be asked for it.
QWidget* settingsStandIn(SidebarItem, const PageContext& context) {
    return placeholder(SidebarItem::home, context);
}

// With a document a template changes its design; without one it opens a new document.
QWidget* templatesPage(SidebarItem, const PageContext& context) {
    return new TemplatesView(context.editor, context.workspace, context.services.templates(),
                             context.newDocumentWith);
}

// Works with or without a document: without one nothing is recorded.
QWidget* validationPage(SidebarItem, const PageContext& context) {
    return new ValidationView(context.editor, context.workspace);
}

// Works with or without a document; its jobs belong to the window and outlive the page.
QWidget* signingPage(SidebarItem, const PageContext& context) {
    return new SigningView(context.editor, context.workspace, platform::UserDefaults::standard());
}

// Work with or without a document: without one the tiles are disabled and only the library changes.
QWidget* backgroundsPage(SidebarItem, const PageContext& context) {
    return new BackgroundsView(context.editor, context.workspace, context.services.assets());
}

QWidget* assetsPage(SidebarItem, const PageContext& context) {
    return new AssetsView(context.editor, context.workspace, context.services.assets(), context.revealFile);
}

QWidget* homePage(SidebarItem, const PageContext& context) {
    HomeView::Outside outside;
    outside.newProject = [newDocumentWith = context.newDocumentWith] {
        if (newDocumentWith)
            newDocumentWith(AppServices::newProjectTemplate());
    };
    outside.openProject = context.openProject;
    outside.openPackage = context.openPackage;
    outside.revealFile = context.revealFile;
    return new HomeView(context.workspace, context.services.recents(), platform::UserDefaults::standard(),
                        std::move(outside));
}

QWidget* recentPage(SidebarItem, const PageContext& context) {
    return new RecentProjectsView(context.services.recents(),
                                  {context.openProject, context.openPackage, context.revealFile});
}

// Works with or without a document: the wizard's design is its own.
QWidget* quickCreatePage(SidebarItem, const PageContext& context) {
    QuickCreateView::Outside outside;
    outside.newDocumentWith = context.newDocumentWith;
    outside.build = context.buildDMG;
    outside.reveal = context.revealFile;
    outside.openDMG = context.openDMG;
    return new QuickCreateView(context.workspace, context.services, std::move(outside));
}

// Works with or without a document: without one the presets are only renamed and deleted.
QWidget* presetsPage(SidebarItem, const PageContext& context) {
    return new PresetsView(context.editor, context.services.presets());
}

// Its keyboard table names the keys the menus and the canvas really answer to.
QWidget* helpPage(SidebarItem, const PageContext& context) {
    return new HelpView(HelpKeyboard::rows(), context.openLink);
}

QWidget* noProjectPage(SidebarItem item, const PageContext& context) {
    auto* page = new NoProjectView(item);
    if (context.newProject)
        QObject::connect(page, &NoProjectView::newProjectRequested, page, context.newProject);
    if (context.openProject)
        QObject::connect(page, &NoProjectView::openProjectRequested, page, context.openProject);
    return page;
}

constexpr PageFactory kPageFactories[] = {
    {SidebarItem::home, false, homePage},
    {SidebarItem::recent, false, recentPage},
    {SidebarItem::templates, false, templatesPage},
    {SidebarItem::quickCreate, false, quickCreatePage},
    {SidebarItem::atelier, true, designPage},
    {SidebarItem::export_, true, exportPage},
    {SidebarItem::signing, false, signingPage},
    {SidebarItem::validation, false, validationPage},
    {SidebarItem::backgrounds, false, backgroundsPage},
    {SidebarItem::assets, false, assetsPage},
    {SidebarItem::presets, false, presetsPage},
    {SidebarItem::settings, false, settingsStandIn},
    {SidebarItem::help, false, helpPage},
};

} // namespace

std::span<const PageFactory> pageFactories() {
    return kPageFactories;
}

QWidget* makePage(SidebarItem item, const PageContext& context) {
    for (const PageFactory& row : kPageFactories) {
        if (row.item != item)
            continue;
        if (row.needsProject && !context.editor)
            return noProjectPage(item, context);
        return row.make(item, context);
    }
    // Every item has its row (the page factories' test holds that); a new one names itself.
    return placeholder(item, context);
}

} // namespace vantle
