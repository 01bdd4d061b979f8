#include "Application/AppFixture.h"
#include "Features/CreativeAtelier/PropertiesInspector/PropertiesInspector.h"
#include "Features/Editing/CanvasSelection.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/SidebarItem.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Shell/MainWindow.h"
#include "Platform/UserDefaults.h"
#include "Support/TabWalk.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::describe;
using test::tabStops;

// The first control Tab reaches in `window`, as from its first stop.
QWidget* firstStop(QWidget& window) {
    for (QWidget* widget = window.nextInFocusChain(); widget != &window; widget = widget->nextInFocusChain())
        if ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isVisible() &&
            widget->isEnabled())
            return widget;
    return nullptr;
}

struct KeyboardReach : ::testing::Test, AppFixture {
    QTemporaryDir folder;

    QWidget& activated(QWidget& window) {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QApplication::processEvents();
        return window;
    }

    // A project whose app is on disk (no banner) with a layer of each kind.
    DMGProject projectWithItsAppOfEveryLayerKind() {
        DMGProject project = projectOfEveryLayerKind();
        const QString app = folder.filePath(QStringLiteral("Sample.app"));
        QDir().mkpath(app);
        project.app = AppReference{app, std::nullopt, QStringLiteral("Sample"), {}, {}, {}, {}, {}};
        return project;
    }
};

// Each stop of Tab in the start window is a control that says what it is: no container takes the
// focus without a name before the first control.
TEST_F(KeyboardReach, EveryTabStopOfTheStartWindowIsANamedControl) {
    platform::UserDefaults::standard().setValue(QStringLiteral("setupAssistantCompleted"), true);
    app.showStartWindow();
    QWidget& window = activated(app.startWindow());
    // From where the focus is when the window opens, round the window and back.
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : firstStop(window);
    ASSERT_TRUE(first);
    const QWidgetList stops = tabStops(*first);
    ASSERT_GT(stops.size(), 3);
    EXPECT_EQ(stops.last(), first) << "Tab stays on " << describe(stops.last()).toStdString();
    // What holds controls rather than being one.
    const QList<QAccessible::Role> containers{QAccessible::Client, QAccessible::Pane,   QAccessible::Grouping,
                                              QAccessible::Window, QAccessible::Border, QAccessible::NoRole};
    QStringList notControls;
    for (QWidget* stop : stops) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(stop);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty() ||
            containers.contains(accessible->role()))
            notControls << describe(stop) +
                               QStringLiteral(" role %1").arg(accessible ? int(accessible->role()) : -1);
    }
    EXPECT_EQ(notControls.join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(test::unreached(window, stops).toStdString(), "");
}

// Tab reaches every control of the inspector, whatever the canvas selects, from the window's first
// stop, and goes on past it.
TEST_F(KeyboardReach, TabReachesEveryControlOfTheInspectorOfEachSelection) {
    MainWindow& window = documentWindow(projectWithItsAppOfEveryLayerKind());
    activated(window);
    const QList<DesignLayer> layers = window.editor()->project().layers;
    const std::pair<const char*, CanvasSelection> selections[]{
        {"window", CanvasSelection::window()},
        {"background", CanvasSelection::background()},
        {"app icon", CanvasSelection::appIcon()},
        {"Applications link", CanvasSelection::applications()},
        {"shape", CanvasSelection::layer(layers[0].id)},
        {"arrow", CanvasSelection::layer(layers[1].id)},
        {"text", CanvasSelection::layer(layers[2].id)},
        {"picture", CanvasSelection::layer(layers[3].id)}};
    for (const auto& [name, selection] : selections) {
        SCOPED_TRACE(name);
        window.workspace().setCanvasSelection(selection);
        QApplication::processEvents();
        auto* inspector = window.findChild<PropertiesInspector*>();
        ASSERT_TRUE(inspector);
        EXPECT_GT(test::keyboardControls(*inspector).size(), 5);
        const QWidgetList stops = tabStops(*firstStop(window));
        EXPECT_EQ(test::unreached(*inspector, stops).toStdString(), "");
    }
}

} // namespace
} // namespace vantle
