#pragma once

#include <QVariantAnimation>
#include <functional>
#include <optional>

class QObject;

namespace vantle::DS {

// One of the design's animations: a curve and its length. A change made with a motion runs
// along it from where it starts to where it ends, or lands at once when the desktop asks to
// reduce motion; either way the end state is the same.
struct Motion {
    enum class Curve { spring, easeOut, easeInOut };

    Curve curve;
    // The curve's length; for a spring, its response (damping fraction 1, no blend).
    double seconds;

    // The window's spring: panels and columns coming and going.
    static Motion windowSpring() { return {Curve::spring, 0.28}; }
    // A small change in place: a step's line, a section opening or closing.
    static Motion quickEaseOut() { return {Curve::easeOut, 0.14}; }
    // A card coming in.
    static Motion entrance() { return {Curve::easeInOut, 0.22}; }

    // How long the animation runs; a spring runs until it has settled.
    int milliseconds() const;
    // How far along the change is, 0 to 1, once `fraction` of the time has passed.
    double progress(double fraction) const;

    // Whether changes are made at once rather than animated.
    static bool isReduced();

    // Calls `step` with the progress, from 0 to 1, while the animation runs, then `done`. The
    // animation is a child of `owner` named "motion", stops with it, and is returned. When motion
    // is reduced nothing runs: `done` is called at once and the result is null.
    QVariantAnimation* run(QObject& owner, std::function<void(double)> step,
                           std::function<void()> done) const;
    // The motion an animation that run() started follows.
    static std::optional<Motion> of(const QVariantAnimation& animation);
};

bool operator==(const Motion& a, const Motion& b);

} // namespace vantle::DS
