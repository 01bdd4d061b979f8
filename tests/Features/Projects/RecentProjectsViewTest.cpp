/*
 * Drives the recent projects page inside a started main window and checks what a user would see
 * and trigger there. The tests with projects save packages into a temporary folder and write their
 * paths to the recentProjectPaths default before the window starts. The page is then fetched
 * through the sidebar selection, and its rows are read only after the running refresh has been
 * waited for. From there the tests go through the page's model, search field, table and context
 * menu, and look for the effects in the app's recents, document windows and revealed files.
 */
#include "Features/Projects/RecentProjectsView.h"

#include "Application/AppFixture.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Projects/RecentProjectsTableModel.h"
#include "Persistence/ProjectDocument.h"
#include "Platform/UserDefaults.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using Model = RecentProjectsTableModel;

struct RecentPage : ::testing::Test, AppFixture {
    QTemporaryDir folder;

    // Creates the folders that relativePath names before saving, and hands the saver a callback
    // that yields a null image. The absolute path it returns is the form the tests store in the
    // defaults and later compare with opened and revealed files.
    QString save(const DMGProject& project, const QString& relativePath) {
        const QString path = folder.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        ProjectDocument::save(project, path, [](const DMGProject&) { return QImage(); });
        return QFileInfo(path).absoluteFilePath();
    }

    // Selects home first, so that selecting recent is a change of selection whatever the window
    // showed before. Returns null when the current page is of another type, which is why callers
    // assert on the result.
    RecentProjectsView* recentPage(MainWindow& window) {
        window.workspace().setSelection(SidebarItem::home);
        window.workspace().setSelection(SidebarItem::recent);
        auto* page = qobject_cast<RecentProjectsView*>(window.page());
        if (page) {
            // A refresh that outlasts ten seconds fails the test here, but the page is still
            // returned.
            EXPECT_TRUE(QTest::qWaitFor([this] { return !app.services().recents().isRefreshing(); }, 10000));
        }
        return page;
    }

    static QString cell(const RecentProjectsView& page, int row, int column) {
        return page.model()->index(row, column).data().toString();
    }

    // The point lies in the app column and is in viewport coordinates, so mouse events using it
    // must be sent to the table's viewport and not to the table.
    static QPoint rowCentre(const RecentProjectsView& page, int row) {
        return page.table()->visualRect(page.model()->index(row, Model::app)).center();
    }
};

TEST_F(RecentPage, WithoutRecentProjectsShowsTheEmptyViewAndNoSearchField) {
    MainWindow& window = startWindow();
    RecentProjectsView* page = recentPage(window);
    ASSERT_TRUE(page);
    // This test does not call show() on the window. isVisibleTo asks whether the widget would be
    // visible if the page were, so it can answer here where isVisible could not.
    EXPECT_TRUE(page->emptyView()->isVisibleTo(page));
    EXPECT_FALSE(page->searchField()->isVisibleTo(page));
    EXPECT_FALSE(page->table()->isVisibleTo(page));
    EXPECT_EQ(page->emptyView()->accessibleName(), QStringLiteral("No Recent Projects"));
}

TEST_F(RecentPage, ListsSearchesOpensAndRemovesProjects) {
    DMGProject withApp = named(QStringLiteral("Cafe\u0301 Installer")); // stored decomposed
    withApp.app = AppReference{};
    withApp.app->path = QStringLiteral("/Applications/Brew.app");
    withApp.app->name = QStringLiteral("Brew");
    // This record is what makes row 0 read "Notarized" below; the second project has none and
    // reads "Not exported".
    withApp.lastExport =
        ExportRecord{QStringLiteral("/out/Brew.dmg"), QDateTime::currentDateTimeUtc(), 10, true, true, true};
    const QString first = save(withApp, QStringLiteral("a/very/deep/folder/Cafe.vantle"));
    const QString second = save(named(QStringLiteral("Plain")), QStringLiteral("Plain.vantle"));
    platform::UserDefaults::standard().setValue(QStringLiteral("recentProjectPaths"),
                                                QStringList{first, second});

    MainWindow& window = startWindow();
    // The clicks and the menu lookups below depend on real row geometry, and at this height the
    // viewport has free space under two rows.
    window.resize(1000, 700);
    window.show();
    RecentProjectsView* page = recentPage(window);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->emptyView()->isVisibleTo(page));
    ASSERT_EQ(page->model()->rowCount(), 2);
    EXPECT_EQ(cell(*page, 0, Model::app), QStringLiteral("Brew"));
    EXPECT_EQ(cell(*page, 0, Model::edited), QStringLiteral("now"));
    EXPECT_EQ(cell(*page, 0, Model::output), QStringLiteral("Notarized"));
    // path() drops the last component, so for a/very/deep/folder/Cafe.vantle the cell must end in
    // a/very/deep/folder.
    EXPECT_EQ(cell(*page, 0, Model::location), QFileInfo(first).path());
    EXPECT_EQ(cell(*page, 1, Model::app), QStringLiteral("—"));
    EXPECT_EQ(cell(*page, 1, Model::output), QStringLiteral("Not exported"));

    // The composed spelling finds the decomposed name; a search that finds nothing keeps the table.
    page->searchField()->setText(QStringLiteral("caf\u00e9"));
    ASSERT_EQ(page->model()->rowCount(), 1);
    EXPECT_EQ(cell(*page, 0, Model::name), withApp.name);
    // Only the app name "Brew" contains this text, so the match must come from there and must
    // ignore case.
    page->searchField()->setText(QStringLiteral("brew"));
    EXPECT_EQ(page->model()->rowCount(), 1);
    page->searchField()->setText(QStringLiteral("nothing"));
    EXPECT_EQ(page->model()->rowCount(), 0);
    EXPECT_TRUE(page->table()->isVisibleTo(page));
    EXPECT_FALSE(page->emptyView()->isVisibleTo(page));
    page->searchField()->clear();
    ASSERT_EQ(page->model()->rowCount(), 2);

    // No menu below the rows; a row's menu shows it in the file manager.
    EXPECT_EQ(page->contextMenuAt(QPoint(5, page->table()->viewport()->height() - 3)), nullptr);
    // The caller owns the returned menu, so the pointer deletes it at the end of the test.
    std::unique_ptr<QMenu> menu(page->contextMenuAt(rowCentre(*page, 1)));
    ASSERT_TRUE(menu);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{"Open", "Show in Finder", "-", "Remove from Recents"}));
    // Index 1 is "Show in Finder", since the separator counts as an action too and sits at index
    // 2.
    menu->actions()[1]->trigger();
    EXPECT_EQ(revealedFiles, QStringList{second});

    // A double-click opens the row's project in its own window.
    // (QTest's double-click is only the second click of a pair: the first selects the row.)
    QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {}, rowCentre(*page, 1));
    // A single click must select without opening, so no document window may exist yet.
    EXPECT_EQ(app.documents().windows().size(), 0);
    QTest::mouseDClick(page->table()->viewport(), Qt::LeftButton, {}, rowCentre(*page, 1));
    ASSERT_EQ(app.documents().windows().size(), 1);
    EXPECT_EQ(app.documents().windows().first()->document()->filePath(), second);

    // Removing both leaves the empty view and takes the search field away.
    for (const QString& path : {first, second})
        app.services().recents().remove(path);
    // The list is changed behind the open page, which may catch up only once events are processed,
    // so the test waits for the view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->emptyView()->isVisibleTo(page); }, 10000));
    EXPECT_FALSE(page->searchField()->isVisibleTo(page));
}

TEST_F(RecentPage, ReturnOpensTheSelectedRow) {
    const QString path = save(named(QStringLiteral("Solo")), QStringLiteral("Solo.vantle"));
    platform::UserDefaults::standard().setValue(QStringLiteral("recentProjectPaths"), QStringList{path});
    MainWindow& window = startWindow();
    window.show();
    RecentProjectsView* page = recentPage(window);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->model()->rowCount(), 1);
    // Return acts on the current row, so the table gets focus and a current index before the key
    // is sent.
    page->table()->setFocus();
    page->table()->setCurrentIndex(page->model()->index(0, 0));
    QTest::keyClick(page->table(), Qt::Key_Return);
    // Stops the test when nothing opened, because first() on an empty list is not allowed.
    ASSERT_EQ(app.documents().windows().size(), 1);
    EXPECT_EQ(app.documents().windows().first()->document()->filePath(), path);
}

} // namespace
} // namespace vantle
