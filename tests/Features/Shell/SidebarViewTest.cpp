/*
 * Drives a real sidebar widget by keyboard and through Qt's accessibility tree, and checks both
 * the selection it ends on and the signal it sends. Each test shows the sidebar at 224 by 600,
 * acts on it, then reads selection() or the accessible state. The accessible objects are fetched
 * once and queried again after changes, so their answers have to follow the live widget.
 */
#include "Features/Shell/SidebarView.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(SidebarView, ArrowKeysMoveFromPageToPageAcrossTheSectionHeadings) {
    // The first three rows step to a different page. The last two press against an end of the
    // list: Up on home and Down on help leave the selection where it was.
    const std::tuple<SidebarItem, Qt::Key, SidebarItem> cases[] = {
        {SidebarItem::templates, Qt::Key_Down, SidebarItem::quickCreate},
        {SidebarItem::quickCreate, Qt::Key_Up, SidebarItem::templates},
        {SidebarItem::presets, Qt::Key_Down, SidebarItem::settings},
        {SidebarItem::home, Qt::Key_Up, SidebarItem::home},
        {SidebarItem::help, Qt::Key_Down, SidebarItem::help},
    };
    for (const auto& [from, key, reaches] : cases) {
        SidebarView sidebar;
        sidebar.resize(224, 600);
        sidebar.show();
        sidebar.setSelection(from);
        // Made after setSelection, so the count below covers the key press alone: one request for
        // a move, none when the selection stays put.
        QSignalSpy requested(&sidebar, &SidebarView::selectionRequested);
        QTest::keyClick(sidebar.list(), key);
        EXPECT_EQ(sidebar.selection(), reaches) << title(from).toStdString() << " " << key;
        EXPECT_EQ(requested.count(), from == reaches ? 0 : 1) << title(from).toStdString() << " " << key;
    }
}

TEST(SidebarView, ActivatingARowThroughTheScreenReaderOpensItsPage) {
    SidebarView sidebar;
    sidebar.resize(224, 600);
    sidebar.show();
    QSignalSpy requested(&sidebar, &SidebarView::selectionRequested);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(sidebar.list());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), "Sidebar");
    QAccessibleInterface* row = nullptr;
    for (int i = 0; i < list->childCount(); ++i) {
        if (list->child(i)->text(QAccessible::Name) == title(SidebarItem::templates))
            row = list->child(i);
    }
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->actionInterface(), nullptr);
    // A row may offer several actions or none, so the list is checked before first() is called on
    // it.
    const QStringList actions = row->actionInterface()->actionNames();
    ASSERT_FALSE(actions.isEmpty());
    // The default action, the first, is what a screen reader's activate calls.
    row->actionInterface()->doAction(actions.first());
    EXPECT_EQ(sidebar.selection(), SidebarItem::templates);
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.first().first().value<SidebarItem>(), SidebarItem::templates);
    EXPECT_TRUE(row->state().selected);
}

// The line naming the open project is one element to a screen reader, "Project " and the name,
// not a picture and a label read apart.
TEST(SidebarView, TheProjectLineIsReadAsOneElementNamingTheProject) {
    SidebarView sidebar;
    sidebar.resize(224, 600);
    sidebar.show();
    sidebar.setProjectName(QStringLiteral("Installer"));
    QAccessibleInterface* column = QAccessible::queryAccessibleInterface(&sidebar);
    ASSERT_NE(column, nullptr);
    QAccessibleInterface* line = nullptr;
    for (int i = 0; i < column->childCount(); ++i) {
        // The sidebar's accessible children are told apart by role: whatever isn't the tree of
        // pages is taken as the project line. Another non-tree child would make this pick the last
        // one.
        if (column->child(i)->role() != QAccessible::Tree)
            line = column->child(i);
    }
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->role(), QAccessible::StaticText);
    EXPECT_EQ(line->text(QAccessible::Name), "Project Installer");
    EXPECT_EQ(line->childCount(), 0);
    EXPECT_FALSE(line->state().invisible);

    sidebar.setProjectName(QStringLiteral("Renamed"));
    EXPECT_EQ(line->text(QAccessible::Name), "Project Renamed");
    // With no project the line stays in the accessible tree but is reported invisible.
    sidebar.setProjectName(std::nullopt);
    EXPECT_TRUE(line->state().invisible);
}

} // namespace
} // namespace vantle
