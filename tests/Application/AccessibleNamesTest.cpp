#include "Application/AppFixture.h"
#include "DesignSystem/DSButton.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/CanvasSelection.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/SidebarItem.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/QuickCreate/QuickCreateState.h"
#include "Features/QuickCreate/QuickCreateStep.h"
#include "Features/QuickCreate/QuickCreateView.h"
#include "Features/Settings/SettingsView.h"
#include "Features/Setup/SetupStep.h"
#include "Features/Setup/SetupWizard.h"
#include "Features/Shell/MainWindow.h"
#include "Features/Shell/SettingsWindow.h"
#include "Features/Shell/SetupSheet.h"
#include "Features/Signing/NotarySetupSheet.h"
#include "Features/Signing/SigningView.h"
#include "Persistence/ProjectDocument.h"
#include "Platform/UserDefaults.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace vantle {
namespace {

// What a screen reader can say of an object: its role, and where it is (its class and object name,
// for the one reading the failure).
QString describe(QAccessibleInterface* accessible) {
    QString text = QString::number(int(accessible->role()), 16);
    if (QObject* object = accessible->object()) {
        text = QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ') + text;
        if (!object->objectName().isEmpty())
            text += QStringLiteral(" \"%1\"").arg(object->objectName());
    }
    return text;
}

// Every object of the shown tree under `accessible` that a screen reader reaches and cannot tell a
// person about: one that takes the keyboard focus or can be pressed and has no name, and one that
// says it is expanded or collapsed without that being its state. A scroll bar is told by its role
// and place, as the desktop's own toolkits leave it.
void collectUnnamed(QAccessibleInterface* accessible, const QString& path, QStringList& found) {
    if (!accessible || !accessible->isValid() || accessible->state().invisible)
        return;
    const QAccessible::State state = accessible->state();
    QAccessibleActionInterface* actions = accessible->actionInterface();
    const bool pressable = actions && !actions->actionNames().isEmpty();
    if ((state.focusable || pressable) && accessible->role() != QAccessible::ScrollBar &&
        accessible->text(QAccessible::Name).trimmed().isEmpty())
        found << describe(accessible) + QStringLiteral(" without a name in ") + path;
    const QString value = accessible->text(QAccessible::Description);
    const bool saysExpanded = value == QStringLiteral("Expanded");
    if ((saysExpanded || value == QStringLiteral("Collapsed")) &&
        !(state.expandable && state.expanded == saysExpanded && state.collapsed == !saysExpanded))
        found << describe(accessible) + QStringLiteral(" says \"%1\" but not in its state, in ").arg(value) +
                     path;
    const QString here = path + QStringLiteral(" > ") + describe(accessible);
    for (int index = 0; index < accessible->childCount(); ++index)
        collectUnnamed(accessible->child(index), here, found);
}

// One line each, to read in a failure.
std::string unnamedControls(QWidget& window) {
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
    QStringList found;
    collectUnnamed(QAccessible::queryAccessibleInterface(&window), window.windowTitle(), found);
    return found.join(QLatin1Char('\n')).toStdString();
}

struct AccessibleNames : ::testing::Test, AppFixture {
    QTemporaryDir folder;

    // One project in the recent projects, so that the pages list it rather than say there is none.
    AccessibleNames() {
        const QString path = folder.filePath(QStringLiteral("Recent.vantle"));
        ProjectDocument::save(named(QStringLiteral("Recent")), path,
                              [](const DMGProject&) { return QImage(); });
        platform::UserDefaults::standard().setValue(QStringLiteral("recentProjectPaths"), QStringList{path});
    }

    // The window of a project with a layer of each kind, showing `item`'s page.
    MainWindow& documentShowing(SidebarItem item) {
        MainWindow& window = documentWindow(projectOfEveryLayerKind());
        window.show();
        window.workspace().setSelection(item);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !app.services().recents().isRefreshing(); }, 10000));
        return window;
    }

    // The design page with the layer at `index` (drawing order) selected.
    QWidget& designWithLayer(int index) {
        MainWindow& window = documentShowing(SidebarItem::atelier);
        window.workspace().setCanvasSelection(
            CanvasSelection::layer(window.editor()->project().layers[index].id));
        return window;
    }

    QWidget& designWith(const CanvasSelection& selection) {
        MainWindow& window = documentShowing(SidebarItem::atelier);
        window.workspace().setCanvasSelection(selection);
        return window;
    }

    QWidget& settingsTab(int index) {
        app.showSettings();
        app.settingsWindow().view().tabs()->setCurrentIndex(index);
        return app.settingsWindow();
    }

    // The credentials sheet, as the Signing page's "Set Up…" opens it.
    QWidget& credentialsSheet() {
        MainWindow& window = documentShowing(SidebarItem::signing);
        auto* page = window.findChild<SigningView*>();
        page->notarySetUpButton()->click();
        auto* sheet = window.findChild<NotarySetupSheet*>();
        EXPECT_TRUE(sheet) << "the credentials sheet did not open";
        return sheet ? *static_cast<QWidget*>(sheet) : window;
    }

    // The Quick Create page with an app, at `step`.
    QWidget& quickCreateAt(QuickCreateStep step) {
        MainWindow& window = documentShowing(SidebarItem::quickCreate);
        auto* page = qobject_cast<QuickCreateView*>(window.page());
        DMGProject project = page->state().project();
        AppInfo app;
        app.reference.path = QStringLiteral("/Apps/Notes.app");
        app.reference.name = QStringLiteral("Notes");
        project.setApp(app);
        page->state().setApp(project, app.reference.path);
        page->state().setStep(step);
        EXPECT_EQ(page->state().step(), step);
        return window;
    }

    // The first-launch sheet of the start window, at `step`.
    QWidget& setupAt(SetupStep step) {
        platform::UserDefaults::standard().setValue(QStringLiteral("setupAssistantCompleted"), false);
        app.showStartWindow();
        SetupSheet* sheet = app.startWindow().setupSheet();
        while (sheet->wizard().step() != step)
            sheet->wizard().primaryButton()->click();
        return *sheet;
    }
};

// One table over the places a person reaches: the start window, every page of a project's window,
// the inspector of each thing the canvas selects, the credentials sheet, the Settings tabs and the
// setup assistant's steps.
TEST_F(AccessibleNames, EveryControlAPersonCanFocusOrPressHasAName) {
    struct Place {
        QString name;
        std::function<QWidget&()> open;
    };
    std::vector<Place> places{
        {QStringLiteral("the start window"),
         [this]() -> QWidget& {
             app.showStartWindow();
             return app.startWindow();
         }},
        {QStringLiteral("the credentials sheet"), [this]() -> QWidget& { return credentialsSheet(); }},
    };
    for (const SidebarItem item : allCases<SidebarItem>()) {
        if (item != SidebarItem::settings) // a window of its own, below
            places.push_back({QStringLiteral("the page ") + rawValue(item),
                              [this, item]() -> QWidget& { return documentShowing(item); }});
    }
    const std::pair<const char*, CanvasSelection> selections[]{
        {"window", CanvasSelection::window()},
        {"background", CanvasSelection::background()},
        {"app icon", CanvasSelection::appIcon()},
        {"Applications link", CanvasSelection::applications()}};
    for (const auto& [name, selection] : selections)
        places.push_back({QStringLiteral("the inspector of the ") + QLatin1String(name),
                          [this, selection]() -> QWidget& { return designWith(selection); }});
    const char* const layers[]{"shape", "arrow", "text", "picture"}; // projectOfEveryLayerKind's order
    for (int index = 0; index < 4; ++index)
        places.push_back({QStringLiteral("the inspector of a ") + QLatin1String(layers[index]),
                          [this, index]() -> QWidget& { return designWithLayer(index); }});
    for (int tab = 0; tab < 4; ++tab)
        places.push_back({QStringLiteral("the Settings tab %1").arg(tab),
                          [this, tab]() -> QWidget& { return settingsTab(tab); }});
    for (const QuickCreateStep step : kQuickCreateSteps)
        places.push_back({QStringLiteral("the Quick Create step %1").arg(int(step)),
                          [this, step]() -> QWidget& { return quickCreateAt(step); }});
    for (const SetupStep step : kSetupSteps)
        places.push_back({QStringLiteral("the setup step %1").arg(int(step)),
                          [this, step]() -> QWidget& { return setupAt(step); }});

    for (const Place& place : places)
        EXPECT_EQ(unnamedControls(place.open()), "") << place.name.toStdString();
}

} // namespace
} // namespace vantle
