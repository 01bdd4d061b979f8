#include "DesignSystem/Motion.h"

#include "DesignSystem/ReducedMotion.h"
#include "DesignSystem/SpringMotion.h"

#include <QEasingCurve>
#include <QPointF>
#include <cmath>

namespace vantle::DS {

namespace {

// The platform's timing curves as cubic Béziers from (0, 0) to (1, 1).
QEasingCurve bezier(QPointF first, QPointF second) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

constexpr const char* kCurveProperty = "motionCurve";
constexpr const char* kSecondsProperty = "motionSeconds";

} // namespace

int Motion::milliseconds() const {
    if (curve == Curve::spring)
        return SpringMotion::settleMilliseconds(seconds);
    return int(std::lround(seconds * 1000));
}

double Motion::progress(double fraction) const {
    if (!(fraction > 0))
        return 0;
    if (fraction >= 1)
        return 1;
    switch (curve) {
    case Curve::spring:
        return SpringMotion::criticallyDamped(fraction * milliseconds() / 1000.0, seconds);
    case Curve::easeOut:
        return bezier({0, 0}, {0.58, 1}).valueForProgress(fraction);
    case Curve::easeInOut:
        return bezier({0.42, 0}, {0.58, 1}).valueForProgress(fraction);
    }
    return fraction;
}

bool Motion::isReduced() {
    return ReducedMotion::instance().isReduced();
}

QVariantAnimation* Motion::run(QObject& owner, std::function<void(double)> step,
                               std::function<void()> done) const {
    if (isReduced()) {
        done();
        return nullptr;
    }
    auto* animation = new QVariantAnimation(&owner);
    animation->setObjectName(QStringLiteral("motion"));
    animation->setProperty(kCurveProperty, int(curve));
    animation->setProperty(kSecondsProperty, seconds);
    animation->setDuration(milliseconds());
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation,
                     [motion = *this, step = std::move(step)](const QVariant& value) {
                         step(motion.progress(value.toDouble()));
                     });
    QObject::connect(animation, &QVariantAnimation::finished, animation, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

std::optional<Motion> Motion::of(const QVariantAnimation& animation) {
    const QVariant curve = animation.property(kCurveProperty);
    const QVariant seconds = animation.property(kSecondsProperty);
    if (!curve.isValid() || !seconds.isValid())
        return std::nullopt;
    return Motion{Curve(curve.toInt()), seconds.toDouble()};
}

bool operator==(const Motion& a, const Motion& b) {
    return a.curve == b.curve && a.seconds == b.seconds;
}

} // namespace vantle::DS
