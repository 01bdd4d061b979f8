#include "Application/AppFixture.h"
#include "DesignSystem/Appearance.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"
#include "Features/CreativeAtelier/Canvas/CanvasView.h"
#include "Features/CreativeAtelier/CanvasInfoBar.h"
#include "Features/CreativeAtelier/CreativeAtelierView.h"
#include "Features/CreativeAtelier/EditorToolbar.h"
#include "Features/CreativeAtelier/Layers/LayersPanel.h"
#include "Features/CreativeAtelier/PropertiesInspector/PropertiesInspector.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/Document.h"
#include "Features/PictureLibrary/AssetsPicker.h"
#include "Features/Shell/DocumentController.h"
#include "Features/Shell/MainWindow.h"
#include "Features/Shell/ModeTabs.h"
#include "Features/Shell/StatusBar.h"
#include "Persistence/AssetImportFile.h"
#include "Persistence/AssetLibrary.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <gtest/gtest.h>

namespace vantle {
namespace {

// A project whose app is on disk (no banner) with two decorations.
DMGProject projectWithAppAndLayers(const QString& folder) {
    DMGProject project;
    project.name = QStringLiteral("Installer");
    const QString app = folder + QStringLiteral("/Sample.app");
    QDir().mkpath(app);
    project.app = AppReference{app, std::nullopt, QStringLiteral("Sample"), {}, {}, {}, {}, {}};
    project.layers.append(DesignLayer::shape(ShapeKind::rectangle, {20, 20, 80, 40}));
    project.layers.append(DesignLayer::shape(ShapeKind::ellipse, {120, 40, 60, 60}));
    return project;
}

struct FocusFixture : ::testing::Test, AppFixture {
    QTemporaryDir folder;
    QPointer<MainWindow> window;

    void SetUp() override {
        Appearance::instance().setMode(Appearance::Mode::light);
        window = &documentWindow(projectWithAppAndLayers(folder.path()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    CreativeAtelierView& page() const { return *qobject_cast<CreativeAtelierView*>(window->page()); }

    // The region of the window a control belongs to, by what a person sees.
    QString regionOf(const QWidget* control) const {
        const auto inside = [control](const QWidget* area) { return area && area->isAncestorOf(control); };
        const QToolBar* toolbar = window->findChild<QToolBar*>();
        if (inside(window->modeTabs()))
            return QStringLiteral("mode tabs");
        if (control->parentWidget() == toolbar)
            return QStringLiteral("toolbar buttons");
        if (inside(page().findChild<LayersPanel*>()))
            return QStringLiteral("layers panel");
        if (control == page().canvas())
            return QStringLiteral("canvas");
        if (inside(page().toolbar()))
            return QStringLiteral("floating toolbar");
        if (inside(page().infoBar()))
            return QStringLiteral("info bar");
        if (inside(page().findChild<PropertiesInspector*>()))
            return QStringLiteral("inspector");
        if (inside(&window->statusBarView()))
            return QStringLiteral("status bar");
        return QStringLiteral("elsewhere: ") + QString::fromLatin1(control->metaObject()->className());
    }

    // Presses the key `count` times from the control that has the focus; the controls reached.
    static QWidgetList press(Qt::Key key, int count) {
        QWidgetList reached;
        for (int i = 0; i < count; ++i) {
            const Qt::KeyboardModifiers modifiers =
                key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            reached << QApplication::focusWidget();
        }
        return reached;
    }
};

struct Region {
    const char* name;
    int stops;
};

// In visual order: the toolbar left to right, then the design page left to right, the canvas
// column top to bottom, then the inspector column top to bottom.
const Region kDesignPageRegions[] = {
    {"mode tabs", 1},       // one stop, as a tab bar: the arrow keys move between the segments
    {"toolbar buttons", 3}, // Preview in Finder, Export, Inspector
    {"layers panel", 3},    // the Layers/Assets tabs, the list, "Add a decoration"
    {"canvas", 1},
    {"floating toolbar", 10}, // seven tools, grid, snapping, smart guides
    {"info bar", 6},          // zoom out, zoom menu, zoom in, the labels warning (the blank
                              // background is hard to read on in Dark Mode), Finder light, dark
    {"inspector", 15},        // the window inspector: its four section headers and every control
};

QStringList expectedRegions() {
    QStringList regions;
    for (const Region& region : kDesignPageRegions)
        for (int i = 0; i < region.stops; ++i)
            regions << QString::fromLatin1(region.name);
    return regions;
}

TEST_F(FocusFixture, TabVisitsEveryRegionOfTheDesignPageInVisualOrderAndWraps) {
    const QStringList expected = expectedRegions();
    QWidget* first = window->modeTabs()->focusOrder().first();
    first->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), first);

    QWidgetList forward{first};
    forward << press(Qt::Key_Tab, int(expected.size()));
    EXPECT_EQ(forward.last(), first) << "Tab wraps round to the first control";
    forward.removeLast();
    QStringList visited;
    for (const QWidget* control : forward)
        visited << regionOf(control);
    EXPECT_EQ(visited.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(QSet<QWidget*>(forward.cbegin(), forward.cend()).size(), forward.size()) << "each control once";

    // Shift+Tab walks the same controls back.
    QWidgetList backward = press(Qt::Key_Backtab, int(expected.size()));
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, forward);
}

TEST_F(FocusFixture, ArrowKeysMoveBetweenTheModeTabs) {
    const QWidgetList segments = window->modeTabs()->focusOrder();
    segments.first()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(segments.first(), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), segments.at(1));
    EXPECT_EQ(window->modeTabs()->shownMode(), SidebarItem::export_);
}

// Tabs once round the window from the first mode tab: every control Tab stops at looks
// different with the focus than without it.
void expectEveryStopShowsAFocusMark(const FocusFixture& f, const char* when) {
    QWidget* first = f.window->modeTabs()->focusOrder().first();
    first->setFocus(Qt::TabFocusReason);
    for (int stop = 0; stop < 100; ++stop) {
        QWidget* control = QApplication::focusWidget();
        const QImage focused = control->grab().toImage();
        QTest::keyClick(control, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), control) << when;
        const QImage unfocused = control->grab().toImage();
        EXPECT_NE(focused, unfocused) << when << ": no focus mark on " << f.regionOf(control).toStdString()
                                      << " " << control->accessibleName().toStdString();
        if (QApplication::focusWidget() == first)
            return;
    }
    ADD_FAILURE() << when << ": Tab never came round to the first control";
}

TEST_F(FocusFixture, EveryControlTabReachesShowsAFocusMark) {
    expectEveryStopShowsAFocusMark(*this, "the Layers tab");
}

TEST_F(FocusFixture, EveryControlTabReachesOnTheAssetsTabShowsAFocusMark) {
    AssetLibrary& library = app.services().assets();
    const auto removeAll = [&library] {
        while (!library.assets().isEmpty())
            ASSERT_FALSE(library.remove(library.assets().first().id));
    };
    removeAll();
    auto* layers = page().findChild<LayersPanel*>();
    ASSERT_TRUE(layers);
    layers->setTab(LayersPanel::Tab::assets);
    expectEveryStopShowsAFocusMark(*this, "no assets");

    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    ASSERT_TRUE(library.add({AssetImportFile{QStringLiteral("Sky.png"), png, picture.size()}}).addedAll());
    QApplication::processEvents();
    ASSERT_FALSE(layers->assetsPicker()->showsEmptyState());
    expectEveryStopShowsAFocusMark(*this, "one asset");

    // The grid with the focus and no current tile (its current asset just went) rings itself.
    auto* grid = layers->assetsPicker()->findChild<QListView*>();
    ASSERT_TRUE(grid);
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentIndex({});
    const QImage focused = grid->grab().toImage();
    layers->setFocus(Qt::OtherFocusReason);
    grid->clearFocus();
    EXPECT_NE(focused, grid->grab().toImage()) << "no focus mark on the grid without a current tile";
    removeAll();
}

// The composite of the focus ring's translucent colour over a background.
QColor ringOver(const QColor& background) {
    const QColor ring = DS::focusRingColor();
    const double a = ring.alphaF();
    return QColor::fromRgbF(float(ring.redF() * a + background.redF() * (1 - a)),
                            float(ring.greenF() * a + background.greenF() * (1 - a)),
                            float(ring.blueF() * a + background.blueF() * (1 - a)));
}

bool near(const QColor& seen, const QColor& expected) {
    constexpr int kTolerance = 14; // the canvas's translucent grid dots may lie under the ring
    return std::abs(seen.red() - expected.red()) <= kTolerance &&
           std::abs(seen.green() - expected.green()) <= kTolerance &&
           std::abs(seen.blue() - expected.blue()) <= kTolerance;
}

TEST_F(FocusFixture, TheCanvasWithTheFocusHasTheFocusRingAtItsEdge) {
    CanvasView* canvas = page().canvas();
    canvas->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(canvas->hasFocus());
    const QImage focused = canvas->grab().toImage();
    const QPoint edge(1, focused.height() / 2);
    EXPECT_TRUE(near(focused.pixelColor(edge), ringOver(DS::Palette::stage())))
        << focused.pixelColor(edge).name().toStdString();

    window->modeTabs()->focusOrder().first()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(near(canvas->grab().toImage().pixelColor(edge), DS::Palette::stage()));
}

TEST(FocusMark, APrimaryButtonWithTheFocusShowsTheRing) {
    Appearance::instance().setMode(Appearance::Mode::light);
    QWidget window;
    DSButton* button = primaryButton(QStringLiteral("Export"), &window);
    auto* other = secondaryButton(QStringLiteral("Cancel"), &window);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The ring lies on the accent fill: the surface line inside it is what shows.
    const QPoint insideRing(2, button->height() / 2);
    button->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(near(button->grab().toImage().pixelColor(insideRing), DS::Palette::surface()));
    other->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(near(button->grab().toImage().pixelColor(insideRing), DS::Palette::accent()));
    // A secondary button shows the ring itself at its edge.
    EXPECT_TRUE(near(other->grab().toImage().pixelColor(QPoint(1, other->height() / 2)),
                     ringOver(DS::Palette::raised())));
}

} // namespace
} // namespace vantle
