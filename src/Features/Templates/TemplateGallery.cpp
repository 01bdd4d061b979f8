#include "Features/Templates/TemplateGallery.h"

#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Persistence/TemplateLibrary.h"
#include "Platform/Localization.h"

#include <algorithm>

namespace vantle::TemplateGallery {

QList<MenuItem> menuItems(const DesignTemplate& designTemplate, bool hasProject) {
    QList<MenuItem> items;
    if (hasProject)
        items << MenuItem::applyToProject;
    items << MenuItem::newProject;
    if (!designTemplate.isBuiltIn)
        items << MenuItem::divider << MenuItem::rename << MenuItem::remove;
    return items;
}

QString title(MenuItem item) {
    switch (item) {
    case MenuItem::applyToProject:
        return localized("Apply to This Project");
    case MenuItem::newProject:
        return localized("New Project from Template");
    case MenuItem::divider:
        return {};
    case MenuItem::rename:
        return localized("Rename…");
    case MenuItem::remove:
        return localized("Delete…");
    }
    return {};
}

bool isCurrent(const DesignTemplate& designTemplate, const DMGProject* project) {
    return project && project->templateID && *project->templateID == designTemplate.id;
}

void apply(const DesignTemplate& designTemplate, ProjectEditor& editor, WorkspaceState& workspace) {
    editor.change(localized("Apply Template"), [&](DMGProject& project) { designTemplate.apply(project); });
    workspace.setSelection(SidebarItem::atelier);
}

DMGProject newProject(const DesignTemplate& designTemplate) {
    DMGProject project;
    designTemplate.apply(project);
    return project;
}

std::optional<FileSystemError> rename(TemplateLibrary& library, const DesignTemplate& designTemplate,
                                      const QString& newName) {
    if (newName.isEmpty())
        return std::nullopt;
    return library.rename(designTemplate.id, newName);
}

QString deleteTitle(const DesignTemplate& designTemplate) {
    return localized("Delete “%1”?").arg(designTemplate.name);
}

QString deleteMessage() {
    return localized("The template file is moved to the Trash. Projects made with it are not affected.");
}

int columnCount(int width) {
    return std::max(1, (width + kSpacing) / (kMinimumColumnWidth + kSpacing));
}

} // namespace vantle::TemplateGallery
