/*
 * Tests the canvas's info bar against a real editor and workspace, plus the two plain functions
 * behind it: which parts fit a width, and in which appearance a fill makes labels hard to read.
 * Most tests change the zoom, the preview appearance or the project through the shared fixture, or
 * click the bar, and then read the effect on the other side, since the workspace and the bar must
 * agree whichever of them moved first. Tables of cases pin the rounding, locale and width
 * boundaries.
 */
#include "Features/CreativeAtelier/CanvasInfoBar.h"

#include "CanvasFixture.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Typo.h"
#include "Features/CreativeAtelier/CanvasInfoBarFit.h"
#include "Features/CreativeAtelier/LabelLegibility.h"
#include "Features/CreativeAtelier/SymbolButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vantle {
namespace {

// The bar in an American English locale, whatever the machine's.
struct InfoBarFixture : test::CanvasFixture {
    // Built after the base fixture, whose editor and workspace it takes, and destroyed before
    // them. The locale is set once the bar exists, so the texts made during construction have to
    // be written again.
    CanvasInfoBar bar{editor, workspace};
    InfoBarFixture() { bar.setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

TEST(CanvasInfoBar, ZoomButtonsStepAndStopAtTheEnds) {
    struct Case {
        double from;
        double afterOut;
        double afterIn;
    };
    // From 1.1, between two steps, out goes to 1 and in to 1.25. At either end the outward click
    // changes nothing. 0.2505 is a hair above the lowest step: zooming out leaves it as it is
    // instead of nudging it to 0.25, and zooming in still reaches 0.33.
    for (const Case& c :
         {Case{1.1, 1, 1.25}, Case{0.25, 0.25, 0.33}, Case{4, 3, 4}, Case{0.2505, 0.2505, 0.33}}) {
        InfoBarFixture f;
        f.workspace.setZoom(c.from);
        QTest::mouseClick(f.bar.zoomOutButton(), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(f.workspace.zoom(), c.afterOut) << c.from;
        // The first click may have moved the zoom, so the second starts again from the same value.
        f.workspace.setZoom(c.from);
        QTest::mouseClick(f.bar.zoomInButton(), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(f.workspace.zoom(), c.afterIn) << c.from;
    }
}

TEST(CanvasInfoBar, TheZoomMenuListsTheStepsAndAChosenStepNotifiesOnlyOnChange) {
    InfoBarFixture f;
    const QList<QAction*> items = f.bar.zoomMenuButton()->menu()->actions();
    QStringList titles;
    for (QAction* item : items)
        titles << item->text();
    EXPECT_EQ(titles, (QStringList{"25%", "33%", "50%", "67%", "75%", "100%", "125%", "150%", "200%", "300%",
                                   "400%"}));
    // Counts from here on, so the two triggers below can be told apart: the step already shown
    // must emit nothing, though it is a valid menu choice.
    QSignalSpy changed(&f.workspace, &WorkspaceState::zoomChanged);
    items.at(5)->trigger(); // 100%, the zoom already shown
    EXPECT_EQ(changed.count(), 0);
    items.at(8)->trigger();
    EXPECT_DOUBLE_EQ(f.workspace.zoom(), 2);
    EXPECT_EQ(f.bar.zoomMenuButton()->text(), QStringLiteral("200%"));
    // 112.6% is rounded to 113% on the button, although the menu has no such entry.
    f.workspace.setZoom(1.126); // between steps after a pinch
    EXPECT_EQ(f.bar.zoomMenuButton()->text(), QStringLiteral("113%"));
}

TEST(CanvasInfoBar, PercentagesAreWrittenTheLocalesWayAndFollowItsChange) {
    struct Case {
        QLocale locale;
        QString zoom;      // 150%
        QString pinched;   // 112.6%
        QString firstStep; // 25%
    };
    // The number, a no-break space, so that the sign never wraps onto a line of its own, and the sign.
    const auto spaced = [](const char* number) -> QString {
        return QString::fromLatin1(number) + QChar(0x00A0) + QLatin1Char('%');
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), spaced("150"), spaced("113"), spaced("25")},
        {QLocale(QLocale::French, QLocale::France), spaced("150"), spaced("113"), spaced("25")},
        // The same language elsewhere may write it otherwise.
        {QLocale(QLocale::French, QLocale::Switzerland), QStringLiteral("150%"), QStringLiteral("113%"),
         QStringLiteral("25%")},
        {QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("%150"), QStringLiteral("%113"),
         QStringLiteral("%25")},
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("150%"), QStringLiteral("113%"),
         QStringLiteral("25%")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        InfoBarFixture f;
        f.workspace.setZoom(1.5);
        // Set after the zoom: the label already shown is written again.
        f.bar.setLocale(c.locale);
        QToolButton* zoom = f.bar.zoomMenuButton();
        EXPECT_EQ(zoom->text(), c.zoom);
        // Entry 7 is the 150% step, so the menu and the button must format the same number
        // identically after the locale changes.
        EXPECT_EQ(zoom->menu()->actions().at(7)->text(), c.zoom);
        EXPECT_EQ(zoom->menu()->actions().first()->text(), c.firstStep);
        f.workspace.setZoom(1.126);
        EXPECT_EQ(zoom->text(), c.pinched);
        // The button fits the widest step of this locale.
        f.workspace.setZoom(4);
        EXPECT_GE(zoom->width(), zoom->sizeHint().width());
        // Digits of equal width, so the label does not jitter while the zoom changes.
        EXPECT_EQ(zoom->font(), DS::Typo::numeric());
    }
}

TEST(CanvasInfoBar, SizesShowWholePointsAndTheRenderersPixels) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double width, height;
        const char* window;
        const char* image;
    };
    // Points are cut down and pixels are rounded after doubling. 640.7 shows as 640 pt, but 1281.4
    // gives 1281 px, not twice 640; 640.3 gives 1280.6 and so also 1281, and 400.25 gives 800.5
    // and so 801. A width of 0.1 shows 0 pt yet still 1 px, the smallest image side. 1e30 must
    // print in full, beyond any integer type, and NaN and infinity have signs of their own.
    for (const Case& c : {Case{640.7, 480, "Window 640 × 480 pt", "Image 1281 × 960 px @2x"},
                          Case{640.3, 400.25, "Window 640 × 400 pt", "Image 1281 × 801 px @2x"},
                          Case{0.1, 1e30, "Window 0 × 1000000000000000019884624838656 pt",
                               "Image 1 × 2000000000000000039769249677312 px @2x"},
                          Case{nan, inf, "Window — × ∞ pt", "Image — × ∞ px @2x"}}) {
        EXPECT_EQ(CanvasInfoBar::windowText(c.width, c.height), QString::fromUtf8(c.window));
        EXPECT_EQ(CanvasInfoBar::imageText(c.width, c.height), QString::fromUtf8(c.image));
    }
    InfoBarFixture f;
    // Only the width is edited; the height stays at the project's 400. The labels must follow an
    // edit made through the editor.
    f.editor.change(QStringLiteral("Size"), [](DMGProject& p) { p.window.width = 640.7; });
    EXPECT_EQ(f.bar.windowLabelText(), QStringLiteral("Window 640 × 400 pt"));
    EXPECT_EQ(f.bar.imageLabelText(), QStringLiteral("Image 1281 × 800 px @2x"));
}

TEST(LabelLegibility, WarnsFromTheFillsLuminance) {
    const auto solid = [](double r, double g, double b) {
        BackgroundSettings background;
        background.fill = BackgroundFill::solid({r, g, b, 1});
        return background;
    };
    BackgroundSettings gradient;
    gradient.fill = BackgroundFill::linear({0, 0, 0, 1}, {1, 1, 1, 1}, 45);
    BackgroundSettings radial;
    radial.fill = BackgroundFill::radial({1, 1, 1, 1}, {1, 1, 0.8, 1});
    // Starts from white, which alone would give true, so the nullopt expected below can come only
    // from the picture.
    BackgroundSettings picture = solid(1, 1, 1);
    picture.image = BackgroundImage{};
    struct Case {
        BackgroundSettings background;
        // True means hard to read in Dark Mode, false in Light Mode, and nullopt that there is
        // nothing to warn of.
        std::optional<bool> unreadableIn;
    };
    // Pure red counts as dark and yellow as light, so luminance decides, not the largest channel.
    // The greys 0.35, 0.5 and 0.6 lie in the band without a warning. A gradient from black to
    // white gives none either, while the radial one is light at both ends and does.
    for (const Case& c :
         {Case{solid(1, 1, 1), true}, Case{solid(0, 0, 0), false}, Case{solid(1, 0, 0), false},
          Case{solid(1, 1, 0), true}, Case{solid(0.5, 0.5, 0.5), std::nullopt}, Case{gradient, std::nullopt},
          Case{radial, true}, Case{picture, std::nullopt}, Case{solid(0.6, 0.6, 0.6), std::nullopt},
          Case{solid(0.35, 0.35, 0.35), std::nullopt}})
        EXPECT_EQ(LabelLegibility::unreadableIn(c.background), c.unreadableIn);
}

// A screen reader reads which Finder appearance the canvas shows as the checked button of the two,
// and its "Toggle" shows the other, as a click does; the one shown stays checked.
TEST(CanvasInfoBar, TheFinderAppearanceShownIsCheckedForAScreenReader) {
    InfoBarFixture f;
    QAccessibleInterface* light = QAccessible::queryAccessibleInterface(f.bar.lightButton());
    QAccessibleInterface* dark = QAccessible::queryAccessibleInterface(f.bar.darkButton());
    const auto expectShown = [&](bool shownDark) {
        EXPECT_EQ(f.workspace.previewDark(), shownDark);
        EXPECT_TRUE(light->state().checkable && dark->state().checkable);
        EXPECT_EQ(light->state().checked, !shownDark);
        EXPECT_EQ(dark->state().checked, shownDark);
    };
    expectShown(false);
    // Changes the workspace directly, not through the bar, so the checked states must follow its
    // signal.
    f.workspace.setPreviewDark(true);
    expectShown(true);
    light->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    expectShown(false);
    // Light is already shown: a plain checkable button would uncheck itself here and leave neither
    // checked.
    light->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    expectShown(false);
    QTest::mouseClick(f.bar.darkButton(), Qt::LeftButton);
    expectShown(true);
    QTest::mouseClick(f.bar.darkButton(), Qt::LeftButton);
    expectShown(true);
}

TEST(CanvasInfoBar, TheWarningNamesTheAppearanceAndPreviewsIt) {
    InfoBarFixture f;
    // A child's isVisible() is false until its window is shown, so without this the first
    // assertion could not pass.
    f.bar.show();
    f.editor.change(QStringLiteral("Fill"), [](DMGProject& p) {
        p.background.fill = BackgroundFill::solid({1, 1, 1, 1});
    });
    ASSERT_TRUE(f.bar.warningButton()->isVisible());
    EXPECT_EQ(f.bar.warningButton()->text(), QStringLiteral("Labels are hard to read in Dark Mode"));
    QTest::mouseClick(f.bar.warningButton(), Qt::LeftButton);
    EXPECT_TRUE(f.workspace.previewDark());
    EXPECT_TRUE(f.bar.darkButton()->isHighlighted());

    // The canvas is now dark, and black makes labels hard to read in the other appearance, so the
    // same button must change its text and lead back to light.
    f.editor.change(QStringLiteral("Fill"), [](DMGProject& p) {
        p.background.fill = BackgroundFill::solid({0, 0, 0, 1});
    });
    EXPECT_EQ(f.bar.warningButton()->text(), QStringLiteral("Labels are hard to read in Light Mode"));
    QTest::mouseClick(f.bar.warningButton(), Qt::LeftButton);
    EXPECT_FALSE(f.workspace.previewDark());

    // Mid grey is readable in both appearances: the warning goes, and the two appearance buttons
    // still work without it.
    f.editor.change(QStringLiteral("Fill"), [](DMGProject& p) {
        p.background.fill = BackgroundFill::solid({0.5, 0.5, 0.5, 1});
    });
    EXPECT_FALSE(f.bar.warningButton()->isVisible());
    QTest::mouseClick(f.bar.darkButton(), Qt::LeftButton);
    EXPECT_TRUE(f.workspace.previewDark());
    QTest::mouseClick(f.bar.lightButton(), Qt::LeftButton);
    EXPECT_FALSE(f.workspace.previewDark());
}

TEST(CanvasInfoBarFit, PartsGoInOrderAsTheBarNarrows) {
    using CanvasInfoBarFit::Shown;
    struct Case {
        int width;
        int warningText;
        // In order: the image size, the window size, the warning's text. Below 754 the image size
        // goes, leaving 606; below that the window size goes, leaving 480; below that the text
        // goes too.
        Shown shown;
    };
    // 280 for the controls, 148 for the image size, 126 for the window size: 754 with a warning
    // whose text takes 200.
    for (const Case& c : {Case{900, 200, {true, true, true}}, Case{754, 200, {true, true, true}},
                          Case{753, 200, {false, true, true}}, Case{606, 200, {false, true, true}},
                          Case{605, 200, {false, false, true}}, Case{480, 200, {false, false, true}},
                          Case{479, 200, {false, false, false}}, Case{100, 200, {false, false, false}},
                          Case{300, 0, {false, false, true}}}) {
        // With a warning text of 0, a width of 300 holds the 280 of controls but not the 406
        // needed with the window size, and the text still counts as shown because it takes no
        // room.
        const Shown shown = CanvasInfoBarFit::fit(c.width, {280, 148, 126, c.warningText});
        EXPECT_EQ(shown, c.shown) << c.width << " " << c.warningText;
    }
}

TEST(CanvasInfoBar, AtItsMinimumWidthOnlyTheControlsAndTheWarningsIconShowAndAllFits) {
    // Inside a page, as in the window: a window of its own would not go below its layout's
    // minimum. The page outlives the bar, which leaves it when the fixture goes.
    QWidget page;
    InfoBarFixture f;
    // A white fill brings up the warning, so its icon has to fit at the minimum width as well.
    f.editor.change(QStringLiteral("Fill"), [](DMGProject& p) {
        p.background.fill = BackgroundFill::solid({1, 1, 1, 1});
    });
    // Reparented before the page is shown, so that the page's show() shows the bar too; a child
    // added to a visible page stays hidden until it is shown itself.
    f.bar.setParent(&page);
    page.resize(1000, 100);
    page.show();
    f.bar.resize(f.bar.minimumSizeHint());
    QApplication::processEvents(); // the layout request
    EXPECT_LT(f.bar.minimumSizeHint().width(), f.bar.sizeHint().width() / 2);
    EXPECT_EQ(f.bar.warningButton()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // With the text gone from the button, the tooltip has to carry the message.
    EXPECT_TRUE(f.bar.warningButton()->toolTip().startsWith(QStringLiteral("Labels are hard to read")));
    // Direct children only: their geometry is in the bar's own coordinates, which a deeper
    // widget's would not be.
    for (const QWidget* child : f.bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible())
            continue;
        EXPECT_TRUE(f.bar.rect().contains(child->geometry())) << child->metaObject()->className();
        EXPECT_FALSE(qobject_cast<const DSLabel*>(child)) << "a size label still shows";
    }

    // The preferred size has room for all the parts, so what was dropped at the minimum must come
    // back.
    f.bar.resize(f.bar.sizeHint());
    QApplication::processEvents();
    EXPECT_EQ(f.bar.warningButton()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    int labels = 0;
    for (const QWidget* child : f.bar.findChildren<DSLabel*>(Qt::FindDirectChildrenOnly))
        labels += child->isVisible();
    // The window size and the image size.
    EXPECT_EQ(labels, 2);
}

} // namespace
} // namespace vantle
