#pragma once

#include <functional>

namespace vantle::platform::hfsplus {

// How long work on a volume reports and stops: `progress` receives the fraction done (0...1),
// `cancelled` is asked between steps and a true answer ends the work with HFSPlusCancelled.
struct VolumeTask {
    std::function<void(double fraction)> progress;
    std::function<bool()> cancelled;
};

} // namespace vantle::platform::hfsplus
