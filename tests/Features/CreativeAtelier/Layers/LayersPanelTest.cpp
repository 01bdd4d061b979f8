/*
 * Tests the shown panel end to end, sending mouse, keyboard, drag and accessibility input to its
 * widgets and reading the results from the project, the workspace and the undo steps. Selection
 * runs both ways: a chosen row sets the canvas selection, and a changed canvas selection
 * highlights its row. The rows' rectangles come from the list view and the parts inside them from
 * LayerRowDelegate, so clicks land where things are drawn. The last tests turn to the assets tab,
 * where imports run on worker threads and end with a signal the test waits for.
 */
#include "Features/CreativeAtelier/Layers/LayersPanel.h"

#include "CanvasFixture.h"
#include "Features/CreativeAtelier/Layers/LayerListModel.h"
#include "Features/CreativeAtelier/Layers/LayerRowDelegate.h"
#include "Features/PictureLibrary/AssetImporter.h"
#include "Features/PictureLibrary/AssetsPicker.h"
#include "Persistence/AssetLibrary.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <gtest/gtest.h>

namespace vantle {
namespace {

// A shown panel over a project with two decorations, A below B.
struct PanelFixture : test::CanvasFixture {
    // Declared before the library that works in this folder, so the folder is removed only after
    // the library is gone.
    QTemporaryDir pictures;
    AssetLibrary library{pictures.path()};
    QThreadPool workers;
    // Members are initialised in order of declaration, so a is added before b and lies below it.
    QUuid a = addLayer({10, 10, 50, 50});
    QUuid b = addLayer({20, 20, 50, 50});
    // The panel is given references to the library and the workers. As the last member it is
    // destroyed first, while both still exist.
    std::unique_ptr<LayersPanel> panel;

    PanelFixture() {
        // The names are set directly before the panel exists, so its first view of the project has
        // them and no undo step is recorded.
        project.layers[0].name = QStringLiteral("A");
        project.layers[1].name = QStringLiteral("B");
        panel = std::make_unique<LayersPanel>(editor, workspace, library, workers);
        panel->resize(260, 500);
        panel->show();
        panel->activateWindow();
        // Keyboard focus needs an active window, and the rename tests check that the text field
        // really has it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    }

    QListView* list() const { return panel->list(); }
    // The rectangle is in the viewport's coordinates, which is why the clicks go to
    // list()->viewport() and not to the list itself.
    QRect rowRect(int row) const { return list()->visualRect(list()->model()->index(row, 0)); }
    // Gives -1 when no row is highlighted, the state the panel shows for a selection it has no row
    // for.
    int selectedRow() const {
        const QModelIndexList rows = list()->selectionModel()->selectedIndexes();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    // The rename field is a child of the list only while it is open, so null means that no rename
    // is being edited.
    QLineEdit* renameField() const { return list()->findChild<QLineEdit*>(); }
    void doubleClickName(int row) {
        doubleClick(list()->viewport(), LayerRowDelegate::nameRect(rowRect(row)).center());
    }
    // As a mouse delivers it: a click, then the double click (QTest's alone lacks the press).
    static void doubleClick(QWidget* widget, const QPoint& point) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, point);
        QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
    }
};

TEST(LayersPanel, ChoosingARowSelectsOnTheCanvasAndTheCanvasHighlightsItsRow) {
    PanelFixture f;
    // Rows 0 and 4 are headings and have no entry here. Row 6 is reached from the canvas side
    // below.
    const std::vector<std::pair<int, CanvasSelection>> rows{{1, CanvasSelection::window()},
                                                            {2, CanvasSelection::appIcon()},
                                                            {3, CanvasSelection::applications()},
                                                            {5, CanvasSelection::layer(f.b)},
                                                            {7, CanvasSelection::background()}};
    for (const auto& [row, selection] : rows) {
        QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {}, f.rowRect(row).center() - QPoint(40, 0));
        EXPECT_EQ(f.workspace.canvasSelection(), selection) << row;
    }
    EXPECT_EQ(f.workspace.tool(), CanvasTool::select);
    EXPECT_TRUE(f.steps().isEmpty());

    // The other direction: a selection set on the canvas moves the highlight, which must also
    // survive leaving the tab and coming back.
    f.workspace.setCanvasSelection(CanvasSelection::layer(f.a));
    EXPECT_EQ(f.selectedRow(), 6);
    f.panel->setTab(LayersPanel::Tab::assets);
    f.panel->setTab(LayersPanel::Tab::layers);
    EXPECT_EQ(f.selectedRow(), 6);
    // Deleting the selected layer selects the background, whose row lights up.
    f.panel->rowMenu(6, f.panel.get())->actions().last()->trigger();
    EXPECT_EQ(f.selectedRow(), 6) << "the Background row follows the one decoration left";
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::background());
    // A layer id without a row clears the highlight, so the row chosen before does not stay lit.
    f.workspace.setCanvasSelection(CanvasSelection::layer(QUuid::createUuid()));
    EXPECT_EQ(f.selectedRow(), -1);
}

// Clicks as a person does at `point` of the list's viewport: on whatever is drawn there, which for
// the Decorations heading is its own row of title and button.
void clickOnList(const QListView& list, const QPoint& point, Qt::KeyboardModifiers modifiers, int clicks) {
    // childAt() gives null where no child widget covers the point, which is the case for rows the
    // delegate paints. The viewport then takes the click itself.
    QWidget* target = list.viewport()->childAt(point);
    if (!target)
        target = list.viewport();
    // The click takes coordinates of the widget that receives it, so the point has to be converted
    // from the viewport's.
    const QPoint at = target->mapFrom(list.viewport(), point);
    QTest::mouseClick(target, Qt::LeftButton, modifiers, at);
    if (clicks == 2)
        QTest::mouseDClick(target, Qt::LeftButton, modifiers, at);
}

TEST(LayersPanel, AClickOnAHeadingOrTheHintKeepsTheSelection) {
    // Rows: Finder Items, Window, App, Link, Decorations, B, A (or the hint), Background.
    struct Click {
        const char* what;
        int row;
        bool withoutLayers;
        Qt::KeyboardModifiers modifiers;
        int clicks;
    };
    // Ctrl is tried because an item view can take it as a wish to deselect, and the double clicks
    // because they start a rename on layer rows.
    const Click clicks[] = {
        {"Finder Items", 0, false, {}, 1}, {"Finder Items with Ctrl", 0, false, Qt::ControlModifier, 1},
        {"Decorations", 4, false, {}, 1},  {"Decorations twice", 4, false, {}, 2},
        {"the hint", 5, true, {}, 1},      {"the hint twice", 5, true, {}, 2},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.what);
        // Built anew for each case, so the layers cleared for the hint are back for the next one.
        PanelFixture f;
        if (click.withoutLayers)
            f.editor.change("Delete", [](DMGProject& project) { project.layers.clear(); });
        // Without layers f.b no longer exists, so the link is chosen as the selection to be kept.
        const CanvasSelection chosen =
            click.withoutLayers ? CanvasSelection::applications() : CanvasSelection::layer(f.b);
        f.workspace.setCanvasSelection(chosen);
        const int chosenRow = f.selectedRow();
        // Without a highlighted row to begin with, the comparisons below could hold at -1 and
        // prove nothing.
        ASSERT_NE(chosenRow, -1);
        // Created after the set-up, so it counts the click alone. It also catches a selection that
        // was lost and then put back, which comparing the final value would miss.
        QSignalSpy selectionChanges(&f.workspace, &WorkspaceState::canvasSelectionChanged);
        const QRect heading = f.rowRect(click.row);
        clickOnList(*f.list(), QPoint(heading.left() + 30, heading.center().y()), click.modifiers,
                    click.clicks);
        EXPECT_EQ(f.workspace.canvasSelection(), chosen);
        EXPECT_EQ(selectionChanges.count(), 0);
        EXPECT_EQ(f.selectedRow(), chosenRow);
        // Qt keeps the current row apart from the selected one, and arrow keys start from it, so
        // it has to stay put as well.
        EXPECT_EQ(f.list()->currentIndex().row(), chosenRow);
        EXPECT_EQ(f.workspace.renamingLayer(), std::nullopt);

        // The next click on a row chooses it as ever.
        clickOnList(*f.list(), f.rowRect(1).center() - QPoint(40, 0), {}, 1);
        EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::window());
        EXPECT_EQ(f.steps().size(), click.withoutLayers ? 1 : 0) << "no change but the set-up";
    }
}

TEST(LayersPanel, AddADecorationChoosesTheToolAndAddsNoLayer) {
    PanelFixture f;
    QStringList titles;
    for (QAction* action : f.panel->addDecorationActions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Text", "Rectangle", "Ellipse", "Line", "Arrow"}));
    EXPECT_EQ(f.panel->addDecorationButton()->toolTip(), "Add a decoration");
    // Index 1 is Rectangle in the list just checked.
    f.panel->addDecorationActions()[1]->trigger();
    EXPECT_EQ(f.workspace.tool(), CanvasTool::rectangle);
    EXPECT_EQ(f.project.layers.size(), 2);
    EXPECT_TRUE(f.steps().isEmpty());
}

TEST(LayersPanel, DoubleClickRenamesInPlaceAndReturnThenFocusOutIsOneStep) {
    PanelFixture f;
    // Row 5 shows the top layer, which is b and layers[1] in the project.
    f.doubleClickName(5);
    EXPECT_EQ(f.workspace.renamingLayer(), f.b);
    QLineEdit* field = f.renameField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "B");
    EXPECT_TRUE(field->hasFocus());
    field->setText(QStringLiteral("  Logo "));
    QTest::keyClick(field, Qt::Key_Return);
    // Leaving the field could commit a second time. The single step below shows that Return had
    // already finished the rename.
    f.list()->setFocus();
    EXPECT_EQ(f.project.layers[1].name, "Logo");
    EXPECT_EQ(f.steps(), QStringList{"Rename Layer"});
    EXPECT_EQ(f.workspace.renamingLayer(), std::nullopt);
}

TEST(LayersPanel, EscapeEndsTheRenameWithoutAChange) {
    PanelFixture f;
    // Row 6 shows the bottom layer A, which is layers[0].
    f.doubleClickName(6);
    QLineEdit* field = f.renameField();
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("Other"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(f.workspace.renamingLayer(), std::nullopt);
    EXPECT_EQ(f.project.layers[0].name, "A");
    EXPECT_TRUE(f.steps().isEmpty());
}

TEST(LayersPanel, ALayerWithoutANameShowsItsKindAndCanBeRenamed) {
    PanelFixture f;
    f.editor.change("Clear", [](DMGProject& p) { p.layers[1].name.clear(); });
    EXPECT_EQ(f.list()->model()->index(5, 0).data().toString(), "Rectangle");
    f.doubleClickName(5);
    QLineEdit* field = f.renameField();
    ASSERT_NE(field, nullptr);
    // The field opens empty although the row reads "Rectangle". Filling in the kind's title would
    // store it as a real name on a commit.
    EXPECT_EQ(field->text(), "");
    field->setText(QStringLiteral("Named"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(f.project.layers[1].name, "Named");
}

TEST(LayersPanel, RowButtonsFlipTheFlagsWithoutSelecting) {
    PanelFixture f;
    f.workspace.setCanvasSelection(CanvasSelection::window());
    // The same rectangle serves both clicks, because locking a layer does not move its row.
    const QRect row = f.rowRect(6);
    // The click goes to the viewport at the place the delegate gives for the button.
    QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {},
                      LayerRowDelegate::buttonRect(row, LayerRowDelegate::Part::lockButton).center());
    QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {},
                      LayerRowDelegate::buttonRect(row, LayerRowDelegate::Part::visibilityButton).center());
    EXPECT_TRUE(f.project.layers[0].isLocked);
    EXPECT_TRUE(f.project.layers[0].isHidden);
    EXPECT_EQ(f.steps(), (QStringList{"Lock Layer", "Hide Layer"}));
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::window());
    // Without a parent the menu belongs to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(f.panel->rowMenu(6, nullptr));
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-")
                                         : action->text() + (action->isEnabled() ? "" : " (off)"));
    EXPECT_EQ(titles, (QStringList{"Rename", "Duplicate", "Unlock", "Show", "-", "Bring Forward",
                                   "Send Backward", "-", "Delete (off)"}));
    // The Window row has no layer behind it and gets no menu, so callers must expect null.
    EXPECT_EQ(f.panel->rowMenu(1, nullptr), nullptr);
}

TEST(LayersPanel, ArrowKeysMoveFromLayerToLayerPastTheHeadingsAndTheHint) {
    // Rows: Finder Items, Window, App, Link, Decorations, B, A, Background.
    const std::tuple<CanvasSelection, Qt::Key, int> cases[] = {
        {CanvasSelection::applications(), Qt::Key_Down, 5},
        {CanvasSelection::window(), Qt::Key_Up, 1},
        {CanvasSelection::background(), Qt::Key_Down, 7},
        {CanvasSelection::background(), Qt::Key_Up, 6},
    };
    PanelFixture f;
    for (const auto& [from, key, reaches] : cases) {
        f.workspace.setCanvasSelection(from);
        QTest::keyClick(f.list(), key);
        EXPECT_EQ(f.selectedRow(), reaches) << key;
        // Keys must move the canvas selection together with the highlight, not the highlight
        // alone.
        EXPECT_EQ(f.workspace.canvasSelection(), f.panel->model()->selectionAt(reaches)) << key;
    }

    // Without decorations the hint stands between the Link and the Background.
    f.editor.change("Delete", [](DMGProject& project) { project.layers.clear(); });
    f.workspace.setCanvasSelection(CanvasSelection::applications());
    // The hint is now row 5 and the background row 6, so one press has to pass over the hint, and
    // the next press has to come back over both it and the heading.
    QTest::keyClick(f.list(), Qt::Key_Down);
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::background());
    QTest::keyClick(f.list(), Qt::Key_Up);
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::applications());
}

// Finds a row by the name a screen reader would read out, and gives null if none matches. The
// interfaces belong to Qt's accessibility cache, so callers must not delete them.
QAccessibleInterface* accessibleRow(const PanelFixture& f, const QString& name) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.list());
    for (int i = 0; i < list->childCount(); ++i) {
        if (list->child(i)->text(QAccessible::Name) == name)
            return list->child(i);
    }
    return nullptr;
}

QStringList childNames(QAccessibleInterface* row) {
    QStringList names;
    for (int i = 0; i < row->childCount(); ++i)
        names << row->child(i)->text(QAccessible::Name);
    return names;
}

// A failed ASSERT leaves only this helper and the calling test runs on, so the checks after each
// call still matter.
void press(QAccessibleInterface* accessible) {
    ASSERT_NE(accessible->actionInterface(), nullptr);
    ASSERT_TRUE(
        accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

TEST(LayersPanel, EachRowsLockAndEyeAreNamedButtonsAScreenReaderPresses) {
    PanelFixture f;
    f.workspace.setCanvasSelection(CanvasSelection::window());
    QAccessibleInterface* row = accessibleRow(f, QStringLiteral("A"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(childNames(row), (QStringList{"Lock A", "Hide A"}));
    // A row without a layer has nothing to lock or hide, so it offers no buttons.
    EXPECT_TRUE(childNames(accessibleRow(f, QStringLiteral("Window"))).isEmpty());

    // Child 0 is the lock and child 1 the eye, the order of the names checked above.
    press(row->child(1));
    EXPECT_TRUE(f.project.layers[0].isHidden);
    press(row->child(0));
    EXPECT_TRUE(f.project.layers[0].isLocked);
    EXPECT_EQ(f.steps(), (QStringList{"Hide Layer", "Lock Layer"}));
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::window()) << "the buttons do not select";
    // Looked up again and not reused, since the changes to the project may have replaced the row's
    // interface.
    row = accessibleRow(f, QStringLiteral("A"));
    EXPECT_EQ(childNames(row), (QStringList{"Unlock A", "Show A"}));
    EXPECT_EQ(row->text(QAccessible::Description), "hidden, locked");
    // Where the eye is drawn, for a screen reader's pointer.
    const QRect eye = LayerRowDelegate::buttonRect(f.rowRect(6), LayerRowDelegate::Part::visibilityButton);
    // Accessible rectangles are in screen coordinates, so the delegate's rectangle is shifted by
    // the viewport's position on the screen.
    EXPECT_EQ(row->child(1)->rect(), eye.translated(f.list()->viewport()->mapToGlobal(QPoint(0, 0))));

    // Activating a row chooses it, as a click does.
    press(row);
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(f.a));
    press(accessibleRow(f, QStringLiteral("App")));
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::appIcon());
    // Headings cannot be chosen, so they offer a screen reader no action at all.
    EXPECT_TRUE(accessibleRow(f, QStringLiteral("Finder Items"))->actionInterface()->actionNames().isEmpty());
}

TEST(LayersPanel, TheAddADecorationButtonIsPublishedInItsHeading) {
    PanelFixture f;
    QAccessibleInterface* heading = accessibleRow(f, QStringLiteral("Decorations"));
    ASSERT_NE(heading, nullptr);
    ASSERT_EQ(heading->childCount(), 1);
    QAccessibleInterface* add = heading->child(0);
    // The child stands for the real button widget, so pressing it goes through the same button a
    // mouse would reach.
    EXPECT_EQ(add->object(), f.panel->addDecorationButton());
    EXPECT_EQ(add->text(QAccessible::Name), "Add a decoration");
    EXPECT_EQ(add->role(), QAccessible::Button);
    press(add);
    // The menu is reached as the parent of its actions.
    auto* menu = qobject_cast<QMenu*>(f.panel->addDecorationActions().first()->parent());
    ASSERT_NE(menu, nullptr);
    // The menu may open only after the press has returned, so the event loop is run until it
    // shows. It is then closed so that the popup does not outlast the test.
    EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    menu->close();
}

// Opening a rename on A while B is being edited must not save B's half-typed text.
TEST(LayersPanel, RenameFromAnotherRowsMenuDropsTheOpenFieldsText) {
    PanelFixture f;
    f.doubleClickName(5);
    ASSERT_NE(f.renameField(), nullptr);
    f.renameField()->setText(QStringLiteral("Dropped"));
    // Row 6 is A, and Rename is the first entry of its menu.
    std::unique_ptr<QMenu> menu(f.panel->rowMenu(6, nullptr));
    menu->actions().first()->trigger();
    EXPECT_EQ(f.workspace.renamingLayer(), f.a);
    // The closed field is deleted later; let it go.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.project.layers[1].name, "B");
    // The lookup returns the first text field it finds, so it can be relied on only once B's
    // closed field has been deleted.
    ASSERT_NE(f.renameField(), nullptr);
    EXPECT_EQ(f.renameField()->text(), "A");
}

TEST(LayersPanel, DroppingARowAboveTheTopDecorationMovesItOnTopAsOneStep) {
    PanelFixture f;
    std::unique_ptr<QMimeData> data(f.list()->model()->mimeData({f.list()->model()->index(6, 0)})); // A
    // One pixel below the top edge of the first layer row, close enough to the edge to count as a
    // drop above it.
    const QPoint above = f.rowRect(5).topLeft() + QPoint(60, 1);
    // A real drag enters the viewport before it drops, so the view gets both events in that order.
    QDragEnterEvent enter(above, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(f.list()->viewport(), &enter);
    QDropEvent drop(QPointF(above), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(f.list()->viewport(), &drop);
    EXPECT_EQ(f.project.layers.last().id, f.a);
    EXPECT_EQ(f.steps(), QStringList{"Reorder Layers"});
    // Five fixed rows, two layers and the background: the view did not remove the dragged row
    // after the move.
    EXPECT_EQ(f.list()->model()->rowCount(), 8);
}

// Writes a small but valid picture. The file lasts no longer than the folder, so the folder must
// be kept while the path is in use.
QString pngFile(const QTemporaryDir& folder, const QString& name) {
    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(Qt::green);
    const QString path = folder.filePath(name);
    image.save(path, "PNG");
    return path;
}

// Follows one picture from an empty library through import and drag to a layer on the canvas, with
// a file that cannot be read imported beside it.
TEST(AssetsPicker, EmptyStateImportAndDoubleClick) {
    PanelFixture f;
    f.panel->setTab(LayersPanel::Tab::assets);
    AssetsPicker* picker = f.panel->assetsPicker();
    EXPECT_TRUE(picker->showsEmptyState());
    QTemporaryDir sources;
    // A text file under a picture's name: the ending looks right, but the content cannot be
    // decoded.
    QFile text(sources.filePath("Notes.png"));
    text.open(QIODevice::WriteOnly);
    text.write("text");
    text.close();
    const QStringList chosen{pngFile(sources, "Logo.png"), text.fileName()};
    // Takes the place of the file dialog, which would block the test. The lambda refers to the
    // local list, so it must not be called once that list is gone.
    picker->setFileChooser([&](QWidget*) { return chosen; });
    QSignalSpy imported(picker, &AssetsPicker::importFinished);
    picker->importImages();
    // The import finishes on the event loop, so the test waits for the signal before it looks at
    // the results.
    ASSERT_TRUE(imported.wait(10000));
    EXPECT_FALSE(picker->showsEmptyState());
    // One bad file does not stop the import: the good picture becomes a tile and the message names
    // the bad one.
    EXPECT_EQ(picker->grid()->model()->rowCount(), 1);
    EXPECT_TRUE(picker->importMessage().contains("Notes.png"));
    picker->setFileChooser([](QWidget*) { return QStringList(); });
    picker->importImages(); // cancelled: nothing changes, the message stays
    EXPECT_EQ(picker->grid()->model()->rowCount(), 1);

    const QModelIndex tile = picker->grid()->model()->index(0, 0);
    // As with the layer rows, the drag data belongs to the caller and is deleted below.
    QMimeData* drag = picker->grid()->model()->mimeData({tile});
    // The drag offers the library's own file and not the one the picture was imported from.
    EXPECT_EQ(drag->urls(), QList<QUrl>{QUrl::fromLocalFile(f.library.fileURL(f.library.assets().first()))});
    delete drag;
    // Lets pending events run, so the grid can finish its layout before the tile's position is
    // asked for.
    QTest::qWait(50);
    const QPoint center = picker->grid()->visualRect(tile).center();
    QSignalSpy added(picker, &AssetsPicker::imageLayerFinished);
    PanelFixture::doubleClick(picker->grid()->viewport(), center);
    ASSERT_TRUE(added.wait(10000));
    ASSERT_EQ(f.project.layers.size(), 3);
    // The two decorations plus the new layer make three. It lies on top, takes its name from the
    // file without the ending, and is selected.
    EXPECT_EQ(f.project.layers.last().name, "Logo");
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(f.project.layers.last().id));
}

TEST(AssetsPicker, AnImportThatRunsRefusesAnotherUntilItEnds) {
    PanelFixture f;
    f.panel->setTab(LayersPanel::Tab::assets);
    AssetsPicker* picker = f.panel->assetsPicker();
    QTemporaryDir sources;
    const QString logo = pngFile(sources, "Logo.png");
    // Counts how often the chooser opens, which tells a refused import from one that merely had no
    // result.
    int chosen = 0;
    picker->setFileChooser([&](QWidget*) {
        ++chosen;
        return QStringList{logo};
    });
    // Starts with no permits, so the reader waits on its worker thread and the import stays under
    // way until the test releases it.
    QSemaphore allowed;
    picker->importer().setReader([&](const QString& path) {
        // Gives up after five seconds with an empty file, so a failing test does not hang.
        return allowed.tryAcquire(1, 5000) ? AssetImportFile::read(path) : AssetImportFile();
    });
    // Reports the state of each push button in the picker, so the comparisons also fix their
    // number at two.
    const auto buttonsEnabled = [&] {
        QList<bool> enabled;
        for (const QPushButton* button : picker->findChildren<QPushButton*>())
            enabled << button->isEnabled();
        return enabled;
    };
    QSignalSpy imported(picker, &AssetsPicker::importFinished);

    picker->importImages();
    picker->importImages(); // refused: the chooser does not open again
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(picker->isImporting());
    EXPECT_EQ(buttonsEnabled(), (QList<bool>{false, false}));

    // One permit lets one file be read, which ends the first import. The second import needs a
    // permit of its own.
    allowed.release();
    ASSERT_TRUE(imported.wait(10000));
    EXPECT_EQ(f.library.assets().size(), 1);
    EXPECT_EQ(buttonsEnabled(), (QList<bool>{true, true}));
    picker->importImages();
    EXPECT_EQ(chosen, 2);
    allowed.release();
    ASSERT_TRUE(imported.wait(10000));
    // Importing the same file again adds a second picture and does not reuse the first.
    EXPECT_EQ(f.library.assets().size(), 2);
    // The reader refers to the semaphore, a local that is destroyed before the fixture. No worker
    // may still be running when the test returns.
    f.workers.waitForDone();
}

} // namespace
} // namespace vantle
