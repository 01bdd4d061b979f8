#include "Platform/HFSPlus/BlockClaims.h"

#include <algorithm>

namespace vantle::platform::hfsplus {

void BlockClaims::add(uint64_t start, uint64_t count, size_t claimant) {
    if (count)
        m_runs.push_back({start, start + count, claimant});
}

std::optional<std::pair<size_t, size_t>> BlockClaims::sharedBlock() {
    std::sort(m_runs.begin(), m_runs.end(), [](const Run& a, const Run& b) {
        return a.start != b.start ? a.start < b.start : a.claimant < b.claimant;
    });
    // Sorted by their first block, a run shares a block with an earlier one exactly when it starts
    // before the furthest end seen so far.
    const Run* furthest = nullptr;
    for (const Run& run : m_runs) {
        if (furthest && run.start < furthest->end)
            return std::pair{furthest->claimant, run.claimant};
        if (!furthest || run.end > furthest->end)
            furthest = &run;
    }
    return std::nullopt;
}

} // namespace vantle::platform::hfsplus
