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

    // This progress seen as the stretch from `from` to `to` of a longer piece of work.
    Progress part(double from, double to) const {
        Progress inner;
        if (advanced)
            inner.advanced = [outer = advanced, from, to](double f) { outer(from + (to - from) * f); };
        inner.cancelled = cancelled;
        return inner;
    }
};

} // namespace vantle::platform::udif
