#pragma once

#include "Models/DMGProject.h"
#include "Models/DesignTemplate.h"
#include "Platform/FileSystemError.h"

#include <QList>
#include <QString>
#include <optional>

namespace vantle {

class ProjectEditor;
class TemplateLibrary;
class WorkspaceState;

// What the Templates page does, apart from its widgets: which card is the current template, the
// entries of a card's menu, applying a template to the open project, a new project from one,
// renaming, and how many cards fit in a row.
namespace TemplateGallery {

enum class MenuItem { applyToProject, newProject, divider, rename, remove };

// A card's menu: "Apply to This Project" only with a project open; "New Project from Template"
// always; renaming and deleting, after a divider, for the user's own templates only.
QList<MenuItem> menuItems(const DesignTemplate& designTemplate, bool hasProject);
QString title(MenuItem item);

// The template the open project was last given (none without a project or without a record).
bool isCurrent(const DesignTemplate& designTemplate, const DMGProject* project);

// One "Apply Template" step on the open project (none when nothing changes), then the design page.
void apply(const DesignTemplate& designTemplate, ProjectEditor& editor, WorkspaceState& workspace);

// A project with the model's own defaults (not the settings for new projects) given the template.
DMGProject newProject(const DesignTemplate& designTemplate);

// Renames the user template to the name as typed; an empty name changes nothing. The error
// when the library could not save the new name (the template then keeps its old one).
std::optional<FileSystemError> rename(TemplateLibrary& library, const DesignTemplate& designTemplate,
                                      const QString& newName);

// The delete dialog's title and message.
QString deleteTitle(const DesignTemplate& designTemplate);
QString deleteMessage();

// Cards per row in a grid `width` wide: as many as fit at least 230 wide with 16 between them,
// at least one.
int columnCount(int width);
inline constexpr int kMinimumColumnWidth = 230;
inline constexpr int kSpacing = 16;

} // namespace TemplateGallery
} // namespace vantle
