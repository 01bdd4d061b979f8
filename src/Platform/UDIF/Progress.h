#pragma once

#include <functional>

namespace vantle::platform::udif {

// How long work reports back: `advanced` receives the done fraction (0 to 1) and may be
// called often; `cancelled` is asked between chunks and stops the work when it returns true.
struct Progress {
    std::function<void(double)> advanced;
    std::function<bool()> cancelled;

    void report(double fraction) const {
        if (advanced)
            advanced(fraction);
    }
    bool shouldStop() const { return cancelled && cancelled(); }
};

} // namespace vantle::platform::udif
