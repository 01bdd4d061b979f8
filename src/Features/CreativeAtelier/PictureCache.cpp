/*
 * Looks up decoded pictures by asset id, decodes on a miss or when the bytes differ, and at each
 * sweep drops what went unrequested since the one before.
 */
#include "Features/CreativeAtelier/PictureCache.h"

namespace vantle {

namespace {

bool sameBytes(const QByteArray& a, const QByteArray& b) {
    // Copies of a project share their pictures' storage: most checks end here without reading.
    if (a.constData() == b.constData() && a.size() == b.size())
        return true;
    return a == b;
}

} // namespace

std::optional<BackgroundRenderer::DecodedPicture> PictureCache::picture(const QString& assetID,
                                                                        const QByteArray& bytes) {
    auto found = m_entries.find(assetID);
    if (found == m_entries.end() || !sameBytes(found->bytes, bytes)) {
        ++m_decodeCount;
        // Replaces an older entry under this id. A failed decode is stored too, so the same bad
        // bytes are not tried again on the next render.
        found = m_entries.insert(assetID, Entry{bytes, BackgroundRenderer::decodedPicture(bytes)});
    }
    found->used = true;
    return found->picture;
}

void PictureCache::sweep() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!it->used) {
            it = m_entries.erase(it);
        } else {
            it->used = false;
            ++it;
        }
    }
}

} // namespace vantle
