#include "../../Components/ScriptedExportSession.h"
#include "AppBannerFixture.h"
#include "Components/BuildProgressPanel.h"
#include "Components/BuildResultPanel.h"
#include "Components/InspectorControls/InspectorSection.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/DisclosureButton.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/ReducedMotion.h"
#include "DesignSystem/SpringMotion.h"
#include "Features/CreativeAtelier/CreativeAtelierView.h"
#include "Platform/UserDefaults.h"

#include <QCoreApplication>
#include <QGraphicsEffect>
#include <QGraphicsOpacityEffect>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>

namespace vantle {
namespace {

using DS::Motion;
using testing::ScriptedExportSession;

// One place that moves: a change made on screen, the object whose animation carries it, and
// whether the change has reached its end state.
struct Scene {
    virtual ~Scene() = default;
    virtual QObject& owner() = 0;
    virtual void change() = 0;
    virtual bool atEnd() = 0;
    // What the change shows on its way, the animation just started.
    virtual void checkUnderWay(QVariantAnimation&) {}
};

struct DesignPage : Scene {
    test::BannerFixture f;
    CreativeAtelierView page{f.editor, f.workspace, f.defaults, f.quickLooks, f.workers};
    QWidget* column(const char* name) { return page.findChild<QWidget*>(QString::fromLatin1(name)); }
};

// The layers panel comes in with the window's spring.
struct LayersShown : DesignPage {
    QWidget* panel = new QWidget; // stands for the panel the window puts in
    LayersShown() {
        page.setLayersPanel(panel);
        f.workspace.setShowLayers(false);
        page.resize(1200, 800);
        page.show();
    }
    QObject& owner() override { return *column("layersColumn"); }
    void change() override { f.workspace.setShowLayers(true); }
    bool atEnd() override {
        QWidget* layers = column("layersColumn");
        return layers->isVisible() && layers->width() == CreativeAtelierView::kLayersWidth &&
               !layers->graphicsEffect();
    }
    // It moves in from the leading edge, the panel whole and riding on the column's moving edge,
    // and fades in with it.
    void checkUnderWay(QVariantAnimation& animation) override {
        // Half the response in, a critically damped spring has gone 1 − (1 + π)·e^−π of its way.
        animation.setCurrentTime(140);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const double along = 1 - (1 + std::numbers::pi) * std::exp(-std::numbers::pi);
        QWidget* layers = column("layersColumn");
        EXPECT_EQ(layers->x(), 0);
        EXPECT_NEAR(layers->width(), 232 * along, 1);
        EXPECT_EQ(panel->width(), 232);
        EXPECT_EQ(panel->geometry().right() + 1, layers->width());
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(layers->graphicsEffect());
        ASSERT_NE(fade, nullptr);
        EXPECT_NEAR(fade->opacity(), along, 0.01);
    }
};

// The toolbar's Inspector button hides the inspector with the window's spring.
struct InspectorHidden : DesignPage {
    InspectorHidden() {
        page.resize(1200, 800);
        page.show();
    }
    QObject& owner() override { return *column("inspectorColumn"); }
    void change() override { f.workspace.setShowInspector(false); }
    bool atEnd() override { return column("inspectorColumn")->isHidden(); }
};

ExportSessionState running(BuildStep step) {
    ExportSessionState state;
    state.fileName = QStringLiteral("Example.dmg");
    state.startedAt = QDateTime::currentDateTimeUtc();
    state.plannedSteps = {BuildStep::prepare, BuildStep::copyApp};
    state.step = step;
    return state;
}

// The progress panel's step line cross-fades to the next step.
struct StepChanged : Scene {
    ScriptedExportSession session;
    std::unique_ptr<BuildProgressPanel> panel;
    StepChanged() {
        session.current = running(BuildStep::prepare);
        panel = std::make_unique<BuildProgressPanel>(&session);
        panel->show();
    }
    QObject& owner() override { return *panel; }
    void change() override {
        session.current = running(BuildStep::copyApp);
        session.publish();
        EXPECT_EQ(panel->stepText(), QStringLiteral("Copying the app…"))
            << "the new line shows from the start";
    }
    bool atEnd() override {
        // No effect left, nor the old line fading out.
        if (!panel->findChildren<QGraphicsEffect*>().isEmpty())
            return false;
        for (const DSLabel* label : panel->findChildren<DSLabel*>())
            if (label->fullText() == QStringLiteral("Preparing work folder…"))
                return false;
        return true;
    }
};

// The result card grows and fades in when it first appears.
struct ResultAppears : Scene {
    ScriptedExportSession session;
    QWidget page; // an effect draws only inside a window
    BuildResultPanel* panel;
    ResultAppears() {
        session.current = running(BuildStep::copyApp);
        session.current.phase = ExportSessionState::Phase::cancelled;
        panel = new BuildResultPanel(&session, BuildResultPanel::Actions{}, &page);
        panel->hide();
        page.show();
    }
    QObject& owner() override { return *panel; }
    void change() override { panel->show(); }
    bool atEnd() override { return panel->isVisible() && !panel->graphicsEffect(); }
};

// An inspector section closes with a short ease-out.
struct SectionCollapsed : Scene {
    QTemporaryDir folder;
    platform::UserDefaults defaults{folder.filePath(QStringLiteral("Vantle.conf"))};
    InspectorSection section{QStringLiteral("Size"), defaults};
    SectionCollapsed() {
        section.addRow(
            new DSLabel(QStringLiteral("Width"), DS::FontToken::callout, DS::ColorToken::primaryText));
        section.show();
    }
    QObject& owner() override { return section; }
    void change() override { section.header()->click(); }
    bool atEnd() override {
        QWidget* content = section.contentLayout()->parentWidget();
        return section.isCollapsed() && content->isHidden() && content->maximumHeight() == QWIDGETSIZE_MAX;
    }
};

// Each place's motion as the design gives it: the curve, its length in seconds (a spring's
// response) and how long the animation runs; a spring runs until it has settled.
struct Place {
    const char* name;
    Motion motion;
    int milliseconds;
    std::function<std::unique_ptr<Scene>()> make;
};

template <typename T> std::function<std::unique_ptr<Scene>()> scene() {
    return [] { return std::make_unique<T>(); };
}

const int kSpringSettled = SpringMotion::settleMilliseconds(0.28);
const Place kPlaces[] = {
    {"layers panel", {Motion::Curve::spring, 0.28}, kSpringSettled, scene<LayersShown>()},
    {"inspector toggle", {Motion::Curve::spring, 0.28}, kSpringSettled, scene<InspectorHidden>()},
    {"progress step", {Motion::Curve::easeOut, 0.14}, 140, scene<StepChanged>()},
    {"result card", {Motion::Curve::easeInOut, 0.22}, 220, scene<ResultAppears>()},
    {"inspector section", {Motion::Curve::easeOut, 0.14}, 140, scene<SectionCollapsed>()},
};

void reduceMotion(bool reduced) {
    ReducedMotion::instance().apply(QStringLiteral("org.freedesktop.appearance"),
                                    QStringLiteral("reduced-motion"), QVariant(reduced ? 1u : 0u));
}

class MotionPlaces : public ::testing::Test {
protected:
    void TearDown() override { reduceMotion(false); }
};

// Each change runs along its motion and lands where it would have landed at once.
TEST_F(MotionPlaces, EachChangeAnimatesAlongItsMotionToTheSameEnd) {
    reduceMotion(false);
    for (const Place& place : kPlaces) {
        SCOPED_TRACE(place.name);
        const std::unique_ptr<Scene> scene = place.make();
        scene->change();
        auto* animation = scene->owner().findChild<QVariantAnimation*>(QStringLiteral("motion"));
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
        EXPECT_EQ(Motion::of(*animation), place.motion);
        EXPECT_EQ(animation->duration(), place.milliseconds);
        EXPECT_FALSE(scene->atEnd()) << "the change is under way";
        scene->checkUnderWay(*animation);
        animation->setCurrentTime(animation->duration() / 2);
        EXPECT_FALSE(scene->atEnd());
        animation->setCurrentTime(animation->duration());
        EXPECT_TRUE(scene->atEnd());
        EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped);
    }
}

// When the desktop asks to reduce motion nothing animates and the end state is there at once.
TEST_F(MotionPlaces, UnderReducedMotionEachChangeIsImmediate) {
    reduceMotion(true);
    ASSERT_TRUE(Motion::isReduced());
    for (const Place& place : kPlaces) {
        SCOPED_TRACE(place.name);
        const std::unique_ptr<Scene> scene = place.make();
        scene->change();
        EXPECT_EQ(scene->owner().findChild<QVariantAnimation*>(QStringLiteral("motion")), nullptr);
        EXPECT_TRUE(scene->atEnd());
    }
}

} // namespace
} // namespace vantle
