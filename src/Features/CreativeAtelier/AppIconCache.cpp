#include "Features/CreativeAtelier/AppIconCache.h"

#include "CanvasEngine/BackgroundRenderer.h"
#include "Models/AssetID.h"

namespace vantle {

const std::optional<QImage>& AppIconCache::icon(const DMGProject& project) {
    const auto found = project.assets.constFind(AssetID::kAppIcon);
    const std::optional<QByteArray> bytes =
        found == project.assets.constEnd() ? std::nullopt : std::optional<QByteArray>(*found);
    const bool same =
        m_loaded && m_bytes.has_value() == bytes.has_value() &&
        (!bytes || (m_bytes->constData() == bytes->constData() && m_bytes->size() == bytes->size()) ||
         *m_bytes == *bytes);
    if (same)
        return m_icon;
    m_loaded = true;
    m_bytes = bytes;
    m_icon = bytes ? (++m_decodeCount, BackgroundRenderer::cgImage(*bytes)) : std::nullopt;
    return m_icon;
}

} // namespace vantle
