#include "DesignSystem/Motion.h"

#include "DesignSystem/ReducedMotion.h"
#include "DesignSystem/SpringMotion.h"

#include <QObject>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(SpringMotion, ACriticallyDampedSpringRisesWithoutOvershootAndSettlesInTime) {
    constexpr double response = 0.28;
    EXPECT_EQ(SpringMotion::criticallyDamped(0, response), 0);
    EXPECT_EQ(SpringMotion::criticallyDamped(-1, response), 0);
    double previous = 0;
    for (int ms = 10; ms <= 1000; ms += 10) {
        const double now = SpringMotion::criticallyDamped(ms / 1000.0, response);
        EXPECT_GT(now, previous) << ms;
        EXPECT_LT(now, 1) << ms;
        previous = now;
    }
    // One response in, a critically damped spring has covered 1 − (1 + 2π)·e^−2π of the way.
    EXPECT_NEAR(SpringMotion::criticallyDamped(response, response), 0.98640, 1e-5);
    const int settle = SpringMotion::settleMilliseconds(response);
    EXPECT_EQ(settle, 412);
    EXPECT_GE(SpringMotion::criticallyDamped(settle / 1000.0, response), 0.999);
    EXPECT_LT(SpringMotion::criticallyDamped((settle - 20) / 1000.0, response), 0.999);
}

// The design's motions: a spring runs until it settles and rises as the spring does; ease-out
// starts fast and ease-in-out starts and ends slowly, as the platform's Bézier curves.
TEST(Motion, EachCurveRunsItsLengthFromStartToEnd) {
    struct Case {
        DS::Motion motion;
        int milliseconds;
        double atQuarter;
        double atHalf;
    };
    const Case cases[] = {
        {DS::Motion::windowSpring(), 412, SpringMotion::criticallyDamped(0.103, 0.28),
         SpringMotion::criticallyDamped(0.206, 0.28)},
        {DS::Motion::quickEaseOut(), 140, 0.3781, 0.6846},
        {DS::Motion::entrance(), 220, 0.1291, 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.motion.milliseconds(), c.milliseconds);
        EXPECT_EQ(c.motion.progress(0), 0);
        EXPECT_EQ(c.motion.progress(1), 1);
        EXPECT_NEAR(c.motion.progress(0.25), c.atQuarter, 2e-3) << c.milliseconds;
        EXPECT_NEAR(c.motion.progress(0.5), c.atHalf, 2e-3) << c.milliseconds;
        double previous = 0;
        for (int step = 1; step <= 20; ++step) {
            const double now = c.motion.progress(step / 20.0);
            EXPECT_GE(now, previous) << c.milliseconds << " at " << step;
            previous = now;
        }
    }
}

// Under reduced motion a change lands at once; otherwise it runs as a named child of its owner.
TEST(Motion, RunsUnlessTheDesktopAsksToReduceMotion) {
    const QString group = QStringLiteral("org.freedesktop.appearance");
    const QString key = QStringLiteral("reduced-motion");
    QObject owner;
    double reached = -1;
    int done = 0;
    QVariantAnimation* animation = DS::Motion::quickEaseOut().run(
        owner, [&](double progress) { reached = progress; }, [&] { ++done; });
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(owner.findChild<QVariantAnimation*>(QStringLiteral("motion")), animation);
    EXPECT_EQ(DS::Motion::of(*animation), DS::Motion::quickEaseOut());
    animation->setCurrentTime(70);
    EXPECT_NEAR(reached, DS::Motion::quickEaseOut().progress(0.5), 1e-9);
    EXPECT_EQ(done, 0);
    animation->setCurrentTime(140);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(done, 1);

    ReducedMotion::instance().apply(group, key, QVariant(1u));
    reached = -1;
    EXPECT_EQ(DS::Motion::windowSpring().run(
                  owner, [&](double progress) { reached = progress; }, [&] { ++done; }),
              nullptr);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(reached, -1);
    ReducedMotion::instance().apply(group, key, QVariant(0u));
    EXPECT_FALSE(DS::Motion::isReduced());
}

TEST(ReducedMotion, WhatEachDesktopSettingSays) {
    struct Case {
        const char* group;
        const char* key;
        QVariant value;
        std::optional<bool> reduces;
    };
    const Case cases[] = {
        {"org.freedesktop.appearance", "reduced-motion", QVariant(1u), true},
        {"org.freedesktop.appearance", "reduced-motion", QVariant(0u), false},
        {"org.freedesktop.appearance", "reduced-motion", QVariant(7u), false},
        {"org.freedesktop.appearance", "reduced-motion", QVariant(QStringLiteral("x")), std::nullopt},
        {"org.gnome.desktop.interface", "enable-animations", QVariant(false), true},
        {"org.gnome.desktop.interface", "enable-animations", QVariant(true), false},
        {"org.gnome.desktop.interface", "enable-animations", QVariant(0u), std::nullopt},
        {"org.kde.kdeglobals.KDE", "AnimationDurationFactor", QVariant(QStringLiteral("0")), true},
        {"org.kde.kdeglobals.KDE", "AnimationDurationFactor", QVariant(QStringLiteral("0.5")), false},
        {"org.kde.kdeglobals.KDE", "AnimationDurationFactor", QVariant(QStringLiteral("")), std::nullopt},
        {"org.freedesktop.appearance", "color-scheme", QVariant(1u), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReducedMotion::reducesMotion(QLatin1String(c.group), QLatin1String(c.key), c.value),
                  c.reduces)
            << c.group << " " << c.key << " " << c.value.toString().toStdString();
}

} // namespace
} // namespace vantle
