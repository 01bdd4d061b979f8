#pragma once

#include "Models/DMGProject.h"

#include <QByteArray>
#include <QImage>
#include <optional>

namespace vantle {

// The app's icon as the canvas shows it, decoded from the project's "app-icon" asset and decoded
// again whenever those bytes change. Comparing byte counts alone would keep the old icon when a
// relinked app's icon happens to have the same length. Main thread only.
class AppIconCache {
public:
    // The decoded icon; none when the asset is absent or does not decode.
    const std::optional<QImage>& icon(const DMGProject& project);

    int decodeCount() const { return m_decodeCount; }

private:
    std::optional<QByteArray> m_bytes; // the asset the icon was decoded from
    std::optional<QImage> m_icon;
    bool m_loaded = false;
    int m_decodeCount = 0;
};

} // namespace vantle
