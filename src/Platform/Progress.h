#pragma once

#include "Platform/CancellationError.h"

#include <functional>

namespace vantle {

// How long work reports back and stops, shared by the volume, image and engine code:
// `advanced` receives the done fraction (0 to 1) and may be called often; `cancelled` is asked
// between steps, and a true answer ends the work with CancellationError.
struct Progress {
    std::function<void(double)> advanced;
    std::function<bool()> cancelled;

    void report(double fraction) const {
        if (advanced)
            advanced(fraction);
    }
    bool shouldStop() const { return cancelled && cancelled(); }
    void throwIfCancelled() const {
        if (shouldStop())
            throw CancellationError();
    }

    // This progress seen as the stretch from `from` to `to` of a longer piece of work.
    Progress part(double from, double to) const {
        Progress inner;
        if (advanced)
            inner.advanced = [outer = advanced, from, to](double f) { outer(from + (to - from) * f); };
        inner.cancelled = cancelled;
        return inner;
    }
};

} // namespace vantle
