/*
 * Checks that item views with headings among their rows work from the keyboard and for assistive
 * tools. A flat list and a tree serve as fixtures, and in both a heading differs from a row by its
 * flags: enabled, but not selectable. The tests install a helper on a view, find a row by its
 * text, send a key or an accessible action, and read back the current index, the selection or the
 * accessible children. The helper is installed before the accessible interface is asked for, since
 * Qt keeps the interface it first makes for an object.
 */
#include "Components/GroupedListKeys.h"
#include "Components/ItemListAccessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace vantle {
namespace {

// Headings and hints are enabled but cannot be selected, as in the sidebar and the layers panel.
QStandardItem* heading(const QString& text) {
    auto* item = new QStandardItem(text);
    // Replaces the default flags as a whole, which is what takes selectable away. Enabled has to
    // be named again or the heading would be drawn as disabled.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// A flat list: a heading, two rows, a heading, a hint, a heading, a row.
struct FlatList {
    // Declared before the view so that it is destroyed after it; the view does not own its model.
    QStandardItemModel model;
    QListView view;

    FlatList() {
        model.appendRow(heading(QStringLiteral("Items")));
        model.appendRow(new QStandardItem(QStringLiteral("Window")));
        model.appendRow(new QStandardItem(QStringLiteral("App")));
        model.appendRow(heading(QStringLiteral("Decorations")));
        model.appendRow(heading(QStringLiteral("Nothing here yet.")));
        model.appendRow(heading(QStringLiteral("More")));
        model.appendRow(new QStandardItem(QStringLiteral("Background")));
        view.setModel(&model);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        view.resize(200, 400);
    }
};

// A tree of sections, each a heading with its pages, as the sidebar builds it.
struct SectionTree {
    QTreeWidget view;

    SectionTree() {
        const QList<QPair<QString, QStringList>> sections{
            {QStringLiteral("Workspace"), {QStringLiteral("Home"), QStringLiteral("Templates")}},
            {QStringLiteral("Create"), {QStringLiteral("Quick Create")}},
            {QStringLiteral("System"), {QStringLiteral("Settings"), QStringLiteral("Help")}}};
        for (const auto& [title, pages] : sections) {
            // Giving the view or the header as parent both places the item and hands over its
            // ownership, so nothing is deleted here.
            auto* header = new QTreeWidgetItem(&view, {title});
            header->setFlags(Qt::ItemIsEnabled);
            for (const QString& page : pages)
                new QTreeWidgetItem(header, {page});
        }
        view.setHeaderHidden(true);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        // Expands the items present now, so it has to follow the loop. Pages of a collapsed
        // section would not be shown, and the tests count on them being reachable.
        view.expandAll();
        view.resize(200, 400);
    }
};

// Searches from the first top-level index and stops at one hit. The recursive flag is needed to
// reach pages below their headers. Without a match the result is an invalid index, not an error.
QModelIndex rowNamed(const QAbstractItemView& view, const QString& text) {
    const QModelIndexList found = view.model()->match(view.model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                      Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

// Gives an empty string when nothing is selected, so a test can tell "no row chosen" from a wrong
// row.
QString selectedText(const QAbstractItemView& view) {
    const QModelIndexList selected = view.selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

TEST(GroupedListKeys, ArrowsMoveFromRowToRowAcrossHeadingsAndHints) {
    struct Case {
        bool tree;
        const char* from;
        Qt::Key key;
        const char* reaches;
    };
    // From "App", row 2 of the flat list, Down has to pass rows 3, 4 and 5 and land on
    // "Background" at row 6. In the tree the same key leaves "Templates" and passes the header
    // "Create". At either end the key leaves the row as it was.
    const Case cases[] = {
        {false, "App", Qt::Key_Down, "Background"}, // past a heading, a hint and a heading
        {false, "Background", Qt::Key_Up, "App"},
        {false, "Window", Qt::Key_Up, "Window"}, // nothing above but a heading: stays
        {false, "Background", Qt::Key_Down, "Background"},
        {false, "Window", Qt::Key_Down, "App"}, // no heading between: the next row
        {false, "App", Qt::Key_Home, "Window"},
        {false, "Window", Qt::Key_End, "Background"},
        {true, "Templates", Qt::Key_Down, "Quick Create"},
        {true, "Quick Create", Qt::Key_Up, "Templates"},
        {true, "Quick Create", Qt::Key_Down, "Settings"},
        {true, "Home", Qt::Key_Up, "Home"},
        {true, "Help", Qt::Key_Down, "Help"},
        {true, "Help", Qt::Key_Home, "Home"},
    };
    for (const Case& c : cases) {
        // Fresh views for each case, so that no current row or selection carries over from the
        // case before.
        FlatList flat;
        SectionTree tree;
        // The cast gives both branches a common base type, so the result refers to the fixture's
        // own view.
        QAbstractItemView& view = c.tree ? static_cast<QAbstractItemView&>(tree.view) : flat.view;
        GroupedListKeys::install(view);
        view.show();
        // In single selection mode this also selects the row, so the check after the key shows the
        // selection moving along with the current index.
        view.setCurrentIndex(rowNamed(view, QString::fromUtf8(c.from)));
        QTest::keyClick(&view, c.key);
        EXPECT_EQ(view.currentIndex().data().toString(), QString::fromUtf8(c.reaches))
            << c.from << " " << c.key;
        // Checked apart from the current index because a heading can become current without being
        // selectable, and the two would then differ.
        EXPECT_EQ(selectedText(view), QString::fromUtf8(c.reaches)) << c.from << " " << c.key;
    }
}

// Looks through direct children only and returns the first with that name, or null, which callers
// check before they use it.
QAccessibleInterface* accessibleChild(QAccessibleInterface* parent, const QString& name) {
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(QAccessible::Name) == name)
            return parent->child(i);
    }
    return nullptr;
}

QStringList childNames(QAccessibleInterface* parent) {
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i)
        names << parent->child(i)->text(QAccessible::Name);
    return names;
}

TEST(ItemListAccessible, EveryShownRowIsAChildAndActivatingOneSelectsItAsAClickDoes) {
    SectionTree tree;
    ItemListAccessible::install(tree.view, {QAccessible::Tree, QAccessible::Cell, {}});
    tree.view.show();
    QSignalSpy selections(&tree.view, &QTreeWidget::itemSelectionChanged);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&tree.view);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::Tree);
    // The accessible children are flat and in the order shown: headers and pages are siblings,
    // although the model nests them. That puts "Create" at 3 and "Quick Create" at 4, the indexes
    // used below.
    EXPECT_EQ(childNames(list), (QStringList{"Workspace", "Home", "Templates", "Create", "Quick Create",
                                             "System", "Settings", "Help"}));

    QAccessibleInterface* heading = list->child(3);
    EXPECT_EQ(heading->role(), QAccessible::Cell);
    EXPECT_TRUE(heading->actionInterface()->actionNames().isEmpty()) << "a heading opens nothing";
    EXPECT_FALSE(heading->state().selectable);

    QAccessibleInterface* page = accessibleChild(list, QStringLiteral("Quick Create"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(list->indexOfChild(page), 4);
    EXPECT_EQ(page->parent(), list);
    ASSERT_EQ(page->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    page->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(selectedText(tree.view), "Quick Create");
    EXPECT_EQ(tree.view.currentIndex().data().toString(), "Quick Create");
    // One press must arrive as one selection change. Clearing the old selection and then setting
    // the new one as separate steps could signal twice.
    EXPECT_EQ(selections.count(), 1);
    EXPECT_TRUE(page->state().selected);
    // Accessible rectangles and childAt both use screen coordinates, so the centre of the row must
    // lead back to it. Comparing pointers also requires the list to hand out the same interface
    // for a row again.
    EXPECT_EQ(list->childAt(page->rect().center().x(), page->rect().center().y()), page);
    // Pressed again it stays chosen: activating is no toggle.
    page->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(selectedText(tree.view), "Quick Create");
}

TEST(ItemListAccessible, ARowsDrawnButtonsAreNamedChildrenThatPressAsAClickDoes) {
    FlatList flat;
    QStringList pressed;
    bool hidden = false;
    // The callback receives a row and its area and returns the buttons drawn there, each with a
    // name, a rectangle and what a press does. The name depends on hidden, so it is right only if
    // the callback is asked again after a press.
    ItemListAccessible::install(
        flat.view,
        {QAccessible::List, QAccessible::ListItem, [&](const QModelIndex& row, const QRect& area) {
             QList<RowButton> buttons;
             // Other rows return an empty list, which is why "Window" must have no children below.
             if (row.data().toString() == QStringLiteral("App"))
                 buttons << RowButton{hidden ? QStringLiteral("Show App") : QStringLiteral("Hide App"),
                                      QRect(area.right() - 20, area.top(), 16, area.height()), [&] {
                                          // Changes the state behind the name, so the next call
                                          // returns "Show App" in place of "Hide App".
                                          hidden = !hidden;
                                          pressed << QStringLiteral("eye");
                                      }};
             return buttons;
         }});
    flat.view.show();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&flat.view);
    QAccessibleInterface* app = accessibleChild(list, QStringLiteral("App"));
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(accessibleChild(list, QStringLiteral("Window"))->childCount(), 0);
    ASSERT_EQ(app->childCount(), 1);
    QAccessibleInterface* eye = app->child(0);
    EXPECT_EQ(eye->role(), QAccessible::Button);
    EXPECT_EQ(eye->text(QAccessible::Name), "Hide App");
    EXPECT_EQ(eye->parent(), app);
    // The button starts 20 left of the area's right edge and is 16 wide, so it lies within the row
    // and a point in it can be resolved by the row's own childAt.
    EXPECT_TRUE(app->rect().contains(eye->rect()));
    EXPECT_EQ(app->childAt(eye->rect().center().x(), eye->rect().center().y()), eye);
    eye->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pressed, QStringList{"eye"});
    // The pointer was fetched before the press, so the interface has to outlive the change and
    // must not keep the name it had.
    EXPECT_EQ(eye->text(QAccessible::Name), "Show App") << "the name is read as the row is now";
    EXPECT_EQ(selectedText(flat.view), QString()) << "the button does not choose the row";
}

TEST(ItemListAccessible, TheControlsOfAWidgetOverARowAreItsChildren) {
    FlatList flat;
    // Default options supply no drawn buttons, so a child found below must come from the widget
    // laid over the row.
    ItemListAccessible::install(flat.view, {});
    auto* over = new QWidget;
    auto* add = new QPushButton(QStringLiteral("Add"), over);
    add->setFocusPolicy(Qt::TabFocus);
    // The view takes ownership of the widget, and the button belongs to that widget. The index
    // must come from the model the view already shows.
    flat.view.setIndexWidget(rowNamed(flat.view, QStringLiteral("Decorations")), over);
    flat.view.show();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&flat.view);
    QAccessibleInterface* decorations = accessibleChild(list, QStringLiteral("Decorations"));
    ASSERT_NE(decorations, nullptr);
    ASSERT_EQ(decorations->childCount(), 1);
    // The child is the real button itself. The plain widget around it does not appear as a level
    // between.
    EXPECT_EQ(decorations->child(0)->object(), add);
}

TEST(ItemListAccessible, RowsOfAResetModelAreMadeAfresh) {
    FlatList flat;
    ItemListAccessible::install(flat.view, {});
    flat.view.show();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&flat.view);
    EXPECT_EQ(list->childCount(), 7);
    // Taking rows 0 to 4 out of seven leaves the last two. The list interface is the one fetched
    // before, so its children must follow the model, and "More" must not answer with the name of
    // the row that used to be first.
    flat.model.removeRows(0, 5);
    EXPECT_EQ(childNames(list), (QStringList{"More", "Background"}));
    // clear() resets the model, where removeRows() announces the rows it takes away, so both ways
    // of losing rows are covered.
    flat.model.clear();
    EXPECT_EQ(list->childCount(), 0);
}

} // namespace
} // namespace vantle
