/*
 * Decodes a picture at its first request and hands the result out until a sweep finds it unasked
 * for. Requests go through one lookup, which marks the entry used and replaces it when its bytes
 * changed; a scaled copy hangs on its entry and carries a mark of its own. The owner calls sweep()
 * after a round of requests, which drops what has no mark and clears the marks for the next round.
 */
#include "Features/CreativeAtelier/Canvas/PictureCache.h"

namespace vantle {

namespace {

bool sameBytes(const QByteArray& a, const QByteArray& b) {
    // Copies of a project share their pictures' storage: most checks end here without reading.
    if (a.constData() == b.constData() && a.size() == b.size())
        return true;
    return a == b;
}

} // namespace

PictureCache::Entry& PictureCache::entry(const QString& assetID, const QByteArray& bytes) {
    auto found = m_entries.find(assetID);
    // A failed decode is kept as an entry too, so the same bytes are not tried again while it
    // stays. New bytes replace the whole entry, and the old scaled copy goes with it.
    if (found == m_entries.end() || !sameBytes(found->bytes, bytes)) {
        ++m_decodeCount;
        Entry fresh;
        fresh.bytes = bytes;
        fresh.picture = BackgroundRenderer::decodedPicture(bytes);
        found = m_entries.insert(assetID, std::move(fresh));
    }
    found->used = true;
    return *found;
}

std::optional<BackgroundRenderer::DecodedPicture> PictureCache::picture(const QString& assetID,
                                                                        const QByteArray& bytes) {
    return entry(assetID, bytes).picture;
}

std::optional<QImage> PictureCache::scaledPicture(const QString& assetID, const QByteArray& bytes,
                                                  const BackgroundRenderer::PicturePlacement& placement) {
    Entry& found = entry(assetID, bytes);
    if (!found.picture)
        return std::nullopt;
    if (found.scaled && found.scaled->placement == placement) {
        found.scaledUsed = true;
        return found.scaled->image;
    }
    // Placements asked for as A, B, B give nothing, nothing, then a copy for B. lastPlacement
    // outlives a sweep, so the second request may come in a later render.
    if (found.lastPlacement != placement) {
        found.lastPlacement = placement;
        return std::nullopt;
    }
    // The old copy goes before the new one is made, so two never take memory at once.
    found.scaled.reset();
    QImage image = BackgroundRenderer::scaledPicture(found.picture->image, placement);
    if (image.isNull())
        return std::nullopt;
    ++m_scaleCount;
    found.scaled = ScaledCopy{placement, image};
    found.scaledUsed = true;
    return image;
}

std::optional<QImage> PictureCache::keptScaledPicture(const QString& assetID, const QByteArray& bytes,
                                                      const BackgroundRenderer::PicturePlacement& placement) {
    Entry& found = entry(assetID, bytes);
    if (!found.scaled || found.scaled->placement != placement)
        return std::nullopt;
    found.scaledUsed = true;
    return found.scaled->image;
}

void PictureCache::sweep() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // An entry asked for in this round stays with its mark cleared, and goes at the next sweep
        // unless it is asked for again.
        if (!it->used) {
            it = m_entries.erase(it);
            continue;
        }
        if (!it->scaledUsed)
            it->scaled.reset();
        it->used = false;
        it->scaledUsed = false;
        ++it;
    }
}

} // namespace vantle
