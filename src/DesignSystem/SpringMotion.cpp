#include "DesignSystem/SpringMotion.h"

#include <cmath>
#include <numbers>

namespace vantle::SpringMotion {

namespace {
// (1 + x)·e^−x falls to a thousandth at x ≈ 9.23.
constexpr double kSettledPhase = 9.2335;

double angularFrequency(double response) {
    return 2 * std::numbers::pi / response;
}
} // namespace

double criticallyDamped(double seconds, double response) {
    if (!(seconds > 0) || !(response > 0))
        return seconds > 0 ? 1 : 0;
    const double phase = angularFrequency(response) * seconds;
    return 1 - (1 + phase) * std::exp(-phase);
}

int settleMilliseconds(double response) {
    if (!(response > 0) || !std::isfinite(response))
        return 0;
    return int(std::ceil(kSettledPhase / angularFrequency(response) * 1000));
}

} // namespace vantle::SpringMotion
