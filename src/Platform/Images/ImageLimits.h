#pragma once

#include <QtGlobal>

namespace vantle::platform::images {

// The largest picture the system decodes. Qt alone would refuse anything above 128 MB of
// pixels without saying why; these caps are deliberate and every refusal names them.
// 100 megapixels covers the largest camera photographs; a 32-bit copy of such a picture
// already takes 400 MB, which is as much as one decode should claim.
struct ImageLimits {
    static constexpr qint64 kMaxFileBytes = 256ll * 1024 * 1024;
    static constexpr qint64 kMaxPixels = 100'000'000;
    static constexpr int kMaxSide = 32768;

    static bool allows(qint64 width, qint64 height) {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
               width * height <= kMaxPixels;
    }
};

} // namespace vantle::platform::images
