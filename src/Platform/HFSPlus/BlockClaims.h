#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vantle::platform::hfsplus {

// The runs of allocation blocks that a volume's forks, attribute values and own files claim. On a
// sound volume no block belongs to two of them: a crafted one that names the same blocks again
// would have a small image read and write them any number of times.
class BlockClaims {
public:
    // Claims `count` blocks from `start` for `claimant`, a number the caller gives its meaning.
    void add(uint64_t start, uint64_t count, size_t claimant);
    // Two claimants that share a block, the first to claim it first (one claimant twice when it
    // names a block twice itself); none when every block has one claimant at most. Sorts the runs
    // by their first block, so it takes n log n for n runs whatever the volume's size.
    std::optional<std::pair<size_t, size_t>> sharedBlock();

private:
    struct Run {
        uint64_t start;
        uint64_t end;
        size_t claimant;
    };
    std::vector<Run> m_runs;
};

} // namespace vantle::platform::hfsplus
