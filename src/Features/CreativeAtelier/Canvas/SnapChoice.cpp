/*
 * Finds the smallest shift that brings one of the candidates onto one of the targets, by trying
 * the pairs in turn.
 */
#include "Features/CreativeAtelier/Canvas/SnapChoice.h"

#include <cmath>

namespace vantle {

std::optional<SnapChoice> SnapChoice::best(std::span<const double> candidates,
                                           std::span<const double> targets, double threshold) {
    std::optional<SnapChoice> result;
    for (const double candidate : candidates) {
        for (const double target : targets) {
            const double d = target - candidate;
            if (!(std::abs(d) <= threshold))
                continue;
            // With candidate 10 and targets 7 and 13 within a threshold of 5, the shifts are -3
            // and 3, and 7 stays the winner.
            if (!result || std::abs(d) < std::abs(result->shift))
                result = SnapChoice{d, target};
        }
    }
    return result;
}

} // namespace vantle
