#include "DesignSystem/ReducedMotion.h"
#include "DesignSystem/SpringMotion.h"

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
        EXPECT_EQ(ReducedMotion::reducesMotion(QLatin1String(c.group), QLatin1String(c.key), c.value), c.reduces)
            << c.group << " " << c.key << " " << c.value.toString().toStdString();
}

} // namespace
} // namespace vantle
