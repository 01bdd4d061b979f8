#pragma once

#include <optional>
#include <span>

namespace vantle {

// The winning pair of one snapping axis: `at` is the target value, `shift` = at − candidate.
struct SnapChoice {
    double shift = 0;
    double at = 0;

    friend bool operator==(const SnapChoice&, const SnapChoice&) = default;

    // Scans the candidates in order and, for each, the targets in order. A pair qualifies when
    // |target − candidate| ≤ threshold (a NaN never does); the first qualifying pair wins unless a
    // later one is strictly closer, so ties keep the earlier candidate, then the earlier target.
    static std::optional<SnapChoice> best(std::span<const double> candidates, std::span<const double> targets,
                                          double threshold);
};

} // namespace vantle
