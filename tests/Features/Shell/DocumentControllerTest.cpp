#include "Features/Shell/DocumentController.h"

#include "Application/AppFixture.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/Document.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Shell/MainWindow.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using Answer = DocumentClosing::Answer;

struct DocumentControllerFixture : ::testing::Test, AppFixture {
    QTemporaryDir folder;
    DocumentController& controller = app.documents();

    QStringList recents() { return app.services().recents().storedPaths(); }

    static void rename(MainWindow& window, const char* name) {
        window.editor()->change(QStringLiteral("Rename"),
                                [&](DMGProject& project) { project.name = QString::fromLatin1(name); });
    }
};

TEST_F(DocumentControllerFixture, NewEditSaveAndReopenGiveTheSameProject) {
    MainWindow* window = controller.newDocument(DMGProject());
    EXPECT_TRUE(window->isVisible());
    rename(*window, "Installer");
    EXPECT_TRUE(window->isWindowModified());

    saveLocation = folder.filePath(QStringLiteral("Installer"));
    ASSERT_TRUE(controller.save(*window, false));
    const QString path = *window->document()->filePath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("Installer.vantle")));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Installer[*]"));
    EXPECT_EQ(recents(), QStringList{path});
    const DMGProject saved = window->document()->project();
    ASSERT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(controller.windows().isEmpty());

    MainWindow* reopened = controller.open(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->document()->project(), saved);
    EXPECT_EQ(recents(), QStringList{path});
    EXPECT_EQ(questions, 0);
}

TEST_F(DocumentControllerFixture, OpeningAPackageAlreadyOpenRaisesItsWindow) {
    MainWindow* window = controller.newDocument(DMGProject());
    saveLocation = folder.filePath(QStringLiteral("Once.vantle"));
    ASSERT_TRUE(controller.save(*window, false));
    EXPECT_EQ(controller.open(folder.filePath(QStringLiteral("./Once.vantle/"))), window);
    chosenProject = *window->document()->filePath();
    controller.chooseAndOpen();
    EXPECT_EQ(controller.windows().size(), 1);
}

TEST_F(DocumentControllerFixture, ClosePromptAnswers) {
    struct Case {
        const char* name;
        Answer answer;
        bool closes;
        bool savedFile;
    };
    const Case cases[] = {
        {"save", Answer::save, true, true},
        {"don't save", Answer::dontSave, true, false},
        {"cancel", Answer::cancel, false, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow* window = controller.newDocument(DMGProject());
        rename(*window, "Changed");
        answer = c.answer;
        saveLocation = folder.filePath(QStringLiteral("Closing %1").arg(++index));
        const int asked = questions;
        EXPECT_EQ(window->close(), c.closes);
        EXPECT_EQ(questions, asked + 1);
        EXPECT_EQ(QFileInfo::exists(*saveLocation + QStringLiteral(".vantle")), c.savedFile);
    }
    // The window that stayed open is asked about again at quit.
    answer = Answer::cancel;
    EXPECT_FALSE(controller.closeAll());
    answer = Answer::dontSave;
    EXPECT_TRUE(controller.closeAll());
}

TEST_F(DocumentControllerFixture, UnreadablePackageShowsAnErrorAndOpensNothing) {
    EXPECT_EQ(controller.open(folder.filePath(QStringLiteral("Missing.vantle"))), nullptr);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(controller.windows().isEmpty());
    chosenProject.reset();
    controller.chooseAndOpen();
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(DocumentControllerFixture, UnreadableRecentPackageOpensNothingWithoutADialog) {
    controller.actions().openPackage(folder.filePath(QStringLiteral("Missing.vantle")));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(controller.windows().isEmpty());
}

} // namespace
} // namespace vantle
