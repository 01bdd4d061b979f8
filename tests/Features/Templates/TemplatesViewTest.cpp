#include "Features/Templates/TemplatesView.h"

#include "Application/AppFixture.h"
#include "Components/SaveTemplateSheet.h"
#include "Components/TemplateCard.h"
#include "DesignSystem/DSButton.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Templates/TemplateGrid.h"
#include "Persistence/AppFolders.h"
#include "Persistence/TemplateLibrary.h"
#include "Support/WritesFail.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace vantle {
namespace {

const QString kDark = QStringLiteral("builtin.dark");
const QString kMinimal = QStringLiteral("builtin.minimal");

// Every test starts without user templates: the tests of this binary share one HOME, and one
// test's "Mine" must not show up in the next. A base, so it runs before the application reads
// the folder.
struct EmptyTemplatesFolder {
    EmptyTemplatesFolder() { QDir(AppFolders::sub(QStringLiteral("Templates"))).removeRecursively(); }
};

struct TemplatesWindow : ::testing::Test, EmptyTemplatesFolder, AppFixture {
    TemplatesView& showTemplates(MainWindow& window) {
        window.workspace().setSelection(SidebarItem::templates);
        auto* page = qobject_cast<TemplatesView*>(window.page());
        EXPECT_TRUE(page);
        return *page;
    }

    static QStringList menuTitles(TemplatesView& page, const DesignTemplate& designTemplate) {
        std::unique_ptr<QMenu> menu(page.contextMenu(designTemplate, nullptr));
        QStringList titles;
        for (QAction* action : menu->actions())
            titles << (action->isSeparator() ? QStringLiteral("—") : action->text());
        return titles;
    }

    DesignTemplate saveUserTemplate(const QString& name) {
        EXPECT_FALSE(app.services().templates().save(DesignTemplate::fromProject(DMGProject(), name, {})));
        for (const DesignTemplate& saved : app.services().templates().userTemplates())
            if (saved.name == name)
                return saved;
        return {};
    }
};

TEST_F(TemplatesWindow, ClickingACardIsOneApplyTemplateStepOnTheDesignPageAndUndoMovesTheCheckBack) {
    DMGProject project = named(QStringLiteral("Installer"));
    DesignTemplate::builtIn(kMinimal)->apply(project);
    MainWindow& window = documentWindow(project);
    TemplatesView* page = &showTemplates(window);
    EXPECT_TRUE(page->saveButton());
    EXPECT_TRUE(page->card(kMinimal)->showsCheckMark());
    const int steps = window.editor()->undoStack()->count();

    QTest::mouseClick(page->card(kDark), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.workspace().selection() == SidebarItem::atelier; }));
    EXPECT_EQ(window.editor()->project().templateID, kDark);
    EXPECT_EQ(window.editor()->project().name, "Installer");
    EXPECT_EQ(window.editor()->undoStack()->count(), steps + 1);
    EXPECT_EQ(window.editor()->undoActionName(), "Apply Template");

    // Back on the gallery, Undo takes the check mark back to the template before.
    page = &showTemplates(window);
    EXPECT_TRUE(page->card(kDark)->showsCheckMark());
    window.editor()->undo();
    EXPECT_EQ(window.editor()->project().templateID, kMinimal);
    EXPECT_FALSE(page->card(kDark)->showsCheckMark());
    EXPECT_TRUE(page->card(kMinimal)->showsCheckMark());
    EXPECT_EQ(window.page(), page);
}

TEST_F(TemplatesWindow, WithoutAProjectAClickOpensANewUntitledDocumentOfThatDesign) {
    MainWindow& window = startWindow();
    TemplatesView& page = showTemplates(window);
    EXPECT_FALSE(page.saveButton());
    for (const DesignTemplate& builtIn : DesignTemplate::builtIn())
        EXPECT_FALSE(page.card(builtIn.id)->showsCheckMark()) << builtIn.id.toStdString();
    EXPECT_EQ(menuTitles(page, *DesignTemplate::builtIn(kDark)), QStringList{"New Project from Template"});

    QTest::mouseClick(page.card(kDark), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(app.documents().windows().size(), 1);
    const MainWindow& opened = *app.documents().windows().first();
    EXPECT_NE(&opened, &window);
    EXPECT_EQ(opened.editor()->project().name, "Untitled Installer");
    EXPECT_EQ(opened.editor()->project().templateID, kDark);
    EXPECT_EQ(opened.editor()->project().window, DesignTemplate::builtIn(kDark)->window);
    EXPECT_EQ(opened.editor()->project().background, DesignTemplate::builtIn(kDark)->background);
    EXPECT_EQ(window.workspace().selection(), SidebarItem::templates);
    EXPECT_FALSE(window.editor());
}

TEST_F(TemplatesWindow, BuiltInsOfferNeitherRenameNorDeleteAndUserTemplatesBoth) {
    const DesignTemplate mine = saveUserTemplate(QStringLiteral("Mine"));
    TemplatesView& page = showTemplates(documentWindow());
    EXPECT_EQ(menuTitles(page, *DesignTemplate::builtIn(kDark)),
              (QStringList{"Apply to This Project", "New Project from Template"}));
    EXPECT_EQ(menuTitles(page, mine),
              (QStringList{"Apply to This Project", "New Project from Template", "—", "Rename…", "Delete…"}));
}

TEST_F(TemplatesWindow, RenamingWithAnEmptyNameChangesNothingAndDeletingBringsTheEmptyTextBack) {
    TemplatesView& page = showTemplates(documentWindow());
    EXPECT_TRUE(page.userEmptyText()->isVisibleTo(&page));
    const DesignTemplate mine = saveUserTemplate(QStringLiteral("Mine"));
    EXPECT_FALSE(page.userEmptyText()->isVisibleTo(&page));
    ASSERT_TRUE(page.card(mine.id));

    QString answer;
    QStringList deleteDialogs;
    page.setDialogs(
        {[&](QWidget*, const QString& name) -> std::optional<QString> {
             EXPECT_EQ(name, "Mine");
             return answer;
         },
         [&](QWidget*, const QString& title, const QString& message) {
             deleteDialogs << title << message;
             return true;
         },
         [&](QWidget*, const QString& title, const QString&) { ADD_FAILURE() << title.toStdString(); }});
    page.rename(mine);
    EXPECT_EQ(app.services().templates().userTemplates().first().name, "Mine");
    answer = QStringLiteral("Renamed");
    page.rename(mine);
    EXPECT_EQ(app.services().templates().userTemplates().first().name, "Renamed");

    page.remove(mine);
    EXPECT_EQ(deleteDialogs,
              (QStringList{"Delete “Mine”?", "The template file is moved to the Trash. Projects made "
                                             "with it are not affected."}));
    EXPECT_TRUE(app.services().templates().userTemplates().isEmpty());
    EXPECT_FALSE(page.card(mine.id));
    EXPECT_TRUE(page.userEmptyText()->isVisibleTo(&page));
}

// A full disk: the card keeps its name, and the alert says which file could not be written.
TEST_F(TemplatesWindow, ARenameThatCannotBeSavedKeepsTheOldNameAndSaysWhy) {
    TemplatesView& page = showTemplates(app.startWindow());
    const DesignTemplate mine = saveUserTemplate(QStringLiteral("Mine"));
    QStringList errors;
    page.setDialogs(
        {[](QWidget*, const QString&) -> std::optional<QString> { return QStringLiteral("Renamed"); },
         [](QWidget*, const QString&, const QString&) { return true; },
         [&](QWidget*, const QString& title, const QString& message) { errors << title << message; }});
    {
        test::WritesFail full;
        page.rename(mine);
    }
    EXPECT_EQ(app.services().templates().userTemplates().first().name, "Mine");
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors.first(), "“Mine” could not be renamed.");
    EXPECT_TRUE(errors.last().contains(mine.id + QStringLiteral(".dmgtemplate")))
        << errors.last().toStdString();
    ASSERT_FALSE(app.services().templates().remove(mine.id));
}

TEST_F(TemplatesWindow, SaveCurrentDesignPutsTheDesignFirstUnderMyTemplates) {
    DesignTemplate older = DesignTemplate::fromProject(DMGProject(), QStringLiteral("Older"), {});
    older.createdAt = older.createdAt.addSecs(-3600);
    ASSERT_FALSE(app.services().templates().save(older));
    DMGProject project = named(QStringLiteral("Notes"));
    DesignTemplate::builtIn(kDark)->apply(project);
    TemplatesView& page = showTemplates(documentWindow(project));

    page.saveButton()->click();
    auto* sheet = page.findChild<SaveTemplateSheet*>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->nameField()->text(), "Notes Style");
    sheet->save();

    const QList<DesignTemplate>& saved = app.services().templates().userTemplates();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved.first().name, "Notes Style");
    EXPECT_EQ(saved.first().window, project.window);
    ASSERT_EQ(page.userGrid()->cards().size(), 2);
    EXPECT_EQ(page.userGrid()->cards().first()->objectName(), saved.first().id);
}

} // namespace
} // namespace vantle
