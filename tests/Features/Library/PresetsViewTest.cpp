#include "Features/Library/PresetsView.h"

#include "Application/AppFixture.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Library/PresetListModel.h"
#include "Features/Library/PresetRow.h"
#include "Persistence/AppFolders.h"
#include "Persistence/PresetLibrary.h"
#include "Support/WritesFail.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace vantle {
namespace {

// The tests of this binary share one HOME: each starts with no presets. A base, so it runs
// before the application reads the file.
struct NoSavedPresets {
    NoSavedPresets() { QFile::remove(AppFolders::support() + QStringLiteral("/ExportPresets.json")); }
};

struct PresetsWindow : ::testing::Test, NoSavedPresets, AppFixture {
    PresetLibrary& library() { return app.services().presets(); }

    PresetsView& showPresets(MainWindow& window) {
        window.workspace().setSelection(SidebarItem::presets);
        auto* page = qobject_cast<PresetsView*>(window.page());
        EXPECT_TRUE(page);
        return *page;
    }

    // Saved as the Export page saves them: the newest first.
    void save(const QStringList& names) {
        for (const QString& name : names)
            EXPECT_FALSE(library().add(name, ExportSettings()));
    }

    QStringList names() {
        QStringList result;
        for (const ExportPreset& preset : library().presets())
            result << preset.name;
        return result;
    }

    QUuid idOf(const QString& name) {
        for (const ExportPreset& preset : library().presets())
            if (preset.name == name)
                return preset.id;
        return {};
    }

    static QStringList menuTitles(PresetsView& page, int row) {
        const QRect rect = page.list()->visualRect(page.model()->index(row));
        std::unique_ptr<QMenu> menu(page.contextMenuAt(rect.center()));
        QStringList titles;
        if (menu)
            for (QAction* action : menu->actions())
                titles << action->text();
        return titles;
    }
};

TEST_F(PresetsWindow, AnEmptyLibraryShowsNoPresetsInPlaceOfTheList) {
    MainWindow& window = startWindow();
    window.show();
    PresetsView& page = showPresets(window);
    EXPECT_TRUE(page.emptyView()->isVisibleTo(&page));
    EXPECT_EQ(page.emptyView()->accessibleName(), QStringLiteral("No Presets"));
    EXPECT_FALSE(page.list()->isVisibleTo(&page));

    // A preset saved elsewhere (the Export page of another window) appears at once.
    save({QStringLiteral("Release")});
    EXPECT_FALSE(page.emptyView()->isVisibleTo(&page));
    EXPECT_TRUE(page.list()->isVisibleTo(&page));
    ASSERT_EQ(page.model()->rowCount(), 1);
    EXPECT_EQ(page.row(0)->nameLabel()->fullText(), QStringLiteral("Release"));
    EXPECT_EQ(page.row(0)->descriptionLabel()->fullText(),
              QStringLiteral("zlib (UDZO) · checksum · mount test"));
}

TEST_F(PresetsWindow, RowsOfferApplyOnlyWithAProjectAndTheMenuEitherWay) {
    save({QStringLiteral("Beta"), QStringLiteral("Release")});
    MainWindow& start = startWindow();
    PresetsView& withoutProject = showPresets(start);
    ASSERT_EQ(withoutProject.model()->rowCount(), 2);
    EXPECT_EQ(withoutProject.row(0)->applyButton(), nullptr);
    EXPECT_EQ(menuTitles(withoutProject, 0),
              (QStringList{QStringLiteral("Rename…"), QStringLiteral("Delete")}));

    MainWindow& document = documentWindow();
    PresetsView& withProject = showPresets(document);
    ASSERT_NE(withProject.row(1)->applyButton(), nullptr);
    EXPECT_EQ(menuTitles(withProject, 1), (QStringList{QStringLiteral("Rename…"), QStringLiteral("Delete")}));
}

TEST_F(PresetsWindow, ApplyIsOneStepThatKeepsTheProjectsNamesAndUndoRestoresTheSettings) {
    ExportSettings preset;
    preset.fileName = QStringLiteral("{appName}-preset");
    preset.volumeName = QStringLiteral("Preset Volume");
    preset.destinationPath = QStringLiteral("/srv/releases");
    preset.imageFormat = ImageFormatOption::readOnly;
    preset.compression = CompressionFormat::lzma;
    preset.useAppIconForVolume = false;
    preset.verifyChecksum = false;
    preset.mountTest = false;
    ASSERT_FALSE(library().add(QStringLiteral("Read-only"), preset));

    DMGProject project = named(QStringLiteral("Installer"));
    project.export_.fileName = QStringLiteral("Mine-{version}");
    project.export_.volumeName = QStringLiteral("My Volume");
    MainWindow& window = documentWindow(project);
    PresetsView& page = showPresets(window);
    QUndoStack& undo = *window.editor()->undoStack();
    const int steps = undo.count();

    QTest::mouseClick(page.row(0)->applyButton(), Qt::LeftButton);
    ExportSettings expected = preset;
    expected.fileName = project.export_.fileName;
    expected.volumeName = project.export_.volumeName;
    EXPECT_EQ(window.editor()->project().export_, expected);
    ASSERT_EQ(undo.count(), steps + 1);
    EXPECT_EQ(undo.undoText(), QStringLiteral("Apply Export Preset"));
    EXPECT_EQ(window.workspace().selection(), SidebarItem::presets);

    // Settings that already match record nothing.
    QTest::mouseClick(page.row(0)->applyButton(), Qt::LeftButton);
    EXPECT_EQ(undo.count(), steps + 1);

    undo.undo();
    EXPECT_EQ(window.editor()->project().export_, project.export_);

    // The project copied the settings: the preset can go without taking them along.
    undo.redo();
    ASSERT_FALSE(library().remove(library().presets().first().id));
    EXPECT_EQ(window.editor()->project().export_, expected);
}

TEST_F(PresetsWindow, TheListsDeleteActionRemovesExactlyTheSelectedRows) {
    const QStringList saved = {QStringLiteral("E"), QStringLiteral("D"), QStringLiteral("C"),
                               QStringLiteral("B"), QStringLiteral("A")};
    struct Case {
        QList<int> rows;
        QStringList left;
    };
    const Case cases[] = {
        {{0, 2, 4}, {QStringLiteral("B"), QStringLiteral("D")}},
        {{4, 3, 1}, {QStringLiteral("A"), QStringLiteral("C")}},
        {{1, 2, 3}, {QStringLiteral("A"), QStringLiteral("E")}},
    };
    MainWindow& window = documentWindow();
    for (const Case& row : cases) {
        for (const ExportPreset& preset : QList<ExportPreset>(library().presets()))
            ASSERT_FALSE(library().remove(preset.id));
        save(saved);
        PresetsView& page = showPresets(window);
        page.removeRows(row.rows);
        EXPECT_EQ(names(), row.left) << row.rows.size();
        EXPECT_EQ(page.model()->rowCount(), row.left.size());
        window.workspace().setSelection(SidebarItem::home);
    }
}

// The keys act on the selected rows wherever the focus is in the list: on the list itself, or on
// another row's "Apply" after a click on it.
TEST_F(PresetsWindow, DeleteAndBackspaceInTheListRemoveTheSelection) {
    save({QStringLiteral("E"), QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("B"),
          QStringLiteral("A")});
    MainWindow& window = documentWindow();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const struct {
        Qt::Key key;
        bool onApply;
    } cases[] = {{Qt::Key_Delete, false},
                 {Qt::Key_Backspace, false},
                 {Qt::Key_Delete, true},
                 {Qt::Key_Backspace, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << (c.onApply ? " on Apply" : " on the list"));
        PresetsView& page = showPresets(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.list()->isVisible(); }));
        const QStringList before = names();
        page.list()->selectionModel()->select(page.model()->index(0), QItemSelectionModel::ClearAndSelect);
        QWidget* focus = c.onApply ? static_cast<QWidget*>(page.row(1)->applyButton()) : page.list();
        focus->setFocus();
        ASSERT_TRUE(focus->hasFocus());
        QTest::keyClick(focus, c.key);
        EXPECT_EQ(names(), before.mid(1));
        // The rows left keep no selection of a removed row.
        EXPECT_TRUE(page.list()->selectionModel()->selectedRows().isEmpty());
    }
    EXPECT_EQ(names(), QStringList{QStringLiteral("E")});
}

TEST_F(PresetsWindow, RenameStoresTheNameAsTypedAndAnEmptyOrCancelledOneChangesNothing) {
    save({QStringLiteral("Release")});
    MainWindow& window = startWindow();
    PresetsView& page = showPresets(window);
    const QUuid id = idOf(QStringLiteral("Release"));
    struct Case {
        std::optional<QString> typed;
        QString stored;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("Release")},
        {std::nullopt, QStringLiteral("Release")},
        {QStringLiteral("  Nightly  "), QStringLiteral("  Nightly  ")},
        {QStringLiteral("A & B <b>"), QStringLiteral("A & B <b>")},
    };
    for (const Case& row : cases) {
        QString offered;
        page.setDialogs({[&](QWidget*, const QString& name) {
                             offered = name;
                             return row.typed;
                         },
                         {}});
        const QString before = names().first();
        page.rename(id);
        EXPECT_EQ(offered, before);
        EXPECT_EQ(names(), QStringList{row.stored});
        EXPECT_EQ(page.row(0)->nameLabel()->fullText(), row.stored);
    }
}

// A right-click lands on the row's widget, which stands over the list: it must reach the list.
TEST_F(PresetsWindow, ARightClickOnARowAsksTheListForItsMenu) {
    save({QStringLiteral("B"), QStringLiteral("A")});
    MainWindow& window = startWindow();
    PresetsView& page = showPresets(window);
    QSignalSpy requests(page.list(), &QWidget::customContextMenuRequested);
    DSLabel* name = page.row(1)->nameLabel();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), name->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(name, &click);
    ASSERT_EQ(requests.size(), 1);
    const QPoint position = requests.first().first().toPoint();
    EXPECT_EQ(page.list()->indexAt(position).row(), 1);
}

TEST_F(PresetsWindow, TheMenusDeleteRemovesItsRowAtOnce) {
    save({QStringLiteral("B"), QStringLiteral("A")});
    MainWindow& window = startWindow();
    PresetsView& page = showPresets(window);
    const QRect rect = page.list()->visualRect(page.model()->index(1));
    std::unique_ptr<QMenu> menu(page.contextMenuAt(rect.center()));
    ASSERT_TRUE(menu);
    menu->actions().at(1)->trigger();
    EXPECT_EQ(names(), QStringList{QStringLiteral("A")});
}

// A full disk: the presets file keeps what it held, the list shows it still, and an alert says
// which change was not made and why.
TEST_F(PresetsWindow, AChangeThePresetsFileDidNotTakeIsNotShownAsMadeAndIsReported) {
    save({QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")});
    MainWindow& window = startWindow();
    PresetsView& page = showPresets(window);
    QFile file(AppFolders::support() + QStringLiteral("/ExportPresets.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    QStringList alerts;
    page.setDialogs(
        {[](QWidget*, const QString&) { return std::optional<QString>(QStringLiteral("Renamed")); },
         [&](QWidget*, const QString& title, const QString& message) {
             alerts << title;
             EXPECT_FALSE(message.isEmpty());
         }});
    const std::function<void()> changes[] = {
        [&] { page.rename(idOf(QStringLiteral("B"))); },
        [&] { page.remove(idOf(QStringLiteral("B"))); },
        [&] {
            page.removeRows({0, 2});
        },
    };
    for (const auto& change : changes) {
        test::WritesFail full;
        change();
    }
    EXPECT_EQ(alerts, (QStringList{QStringLiteral("“B” could not be renamed."),
                                   QStringLiteral("“B” could not be deleted."),
                                   QStringLiteral("The presets could not be deleted.")}));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(page.model()->rowCount(), 3);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

} // namespace
} // namespace vantle
