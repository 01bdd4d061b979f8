#include "Features/Templates/TemplateGallery.h"

#include "Persistence/TemplateLibrary.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using TemplateGallery::MenuItem;

TEST(TemplateGallery, OnlyUserTemplatesOfferRenameAndDeleteAndOnlyAProjectOffersApply) {
    DesignTemplate user = DesignTemplate::fromProject(DMGProject(), QStringLiteral("Mine"), {});
    const DesignTemplate& builtIn = DesignTemplate::builtIn().first();
    const struct {
        const DesignTemplate& designTemplate;
        bool hasProject;
        QList<MenuItem> items;
    } cases[] = {
        {builtIn, true, {MenuItem::applyToProject, MenuItem::newProject}},
        {builtIn, false, {MenuItem::newProject}},
        {user,
         true,
         {MenuItem::applyToProject, MenuItem::newProject, MenuItem::divider, MenuItem::rename,
          MenuItem::remove}},
        {user, false, {MenuItem::newProject, MenuItem::divider, MenuItem::rename, MenuItem::remove}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(TemplateGallery::menuItems(row.designTemplate, row.hasProject), row.items)
            << row.designTemplate.name.toStdString() << " " << row.hasProject;
}

TEST(TemplateGallery, ColumnsAreAtLeast230WideWith16BetweenThem) {
    const struct {
        int width, columns;
    } cases[] = {{0, 1}, {229, 1}, {475, 1}, {476, 2}, {721, 2}, {722, 3}, {1600, 6}};
    for (const auto& row : cases)
        EXPECT_EQ(TemplateGallery::columnCount(row.width), row.columns) << row.width;
}

TEST(TemplateGallery, RenamingTakesTheNameAsTypedAndAnEmptyNameChangesNothing) {
    QTemporaryDir folder;
    TemplateLibrary library(folder.path());
    ASSERT_FALSE(library.save(DesignTemplate::fromProject(DMGProject(), QStringLiteral("Mine"), {})));
    const DesignTemplate saved = library.userTemplates().first();

    EXPECT_FALSE(TemplateGallery::rename(library, saved, QString()));
    EXPECT_EQ(library.userTemplates().first().name, "Mine");
    EXPECT_FALSE(TemplateGallery::rename(library, saved, QStringLiteral("  ")));
    EXPECT_EQ(library.userTemplates().first().name, "  ");
}

TEST(TemplateGallery, ANewProjectFromATemplateStartsFromTheModelsDefaults) {
    const DesignTemplate dark = *DesignTemplate::builtIn(QStringLiteral("builtin.dark"));
    const DMGProject project = TemplateGallery::newProject(dark);
    EXPECT_EQ(project.name, "Untitled Installer");
    EXPECT_EQ(project.templateID, dark.id);
    EXPECT_EQ(project.window, dark.window);
    EXPECT_FALSE(project.app);
}

} // namespace
} // namespace vantle
