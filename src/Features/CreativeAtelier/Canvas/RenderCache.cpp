/*
 * Keeps the last rendered bitmap with the key it was drawn for, and compares that key with the one
 * of the project now asked for. Equal keys return the bitmap as it is; when the layers alone
 * differ, the area they cover is worked out and handed to the render function, which may redraw
 * just that part; otherwise the whole is drawn. The default render function feeds the background
 * renderer from a picture cache and sweeps that cache after each render.
 */
#include "Features/CreativeAtelier/Canvas/RenderCache.h"

#include "CanvasEngine/BackgroundRenderer.h"
#include "Features/CreativeAtelier/Canvas/PictureCache.h"
#include "Models/ValueHasher.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace vantle {

RenderCache::Key RenderCache::Key::of(const DMGProject& project, double scale) {
    Key key{project.window, project.background, project.layers, project.app, {}, keyScale(scale)};
    for (auto it = project.assets.cbegin(); it != project.assets.cend(); ++it)
        key.assets.insert(it.key(), it.value().size());
    return key;
}

bool operator==(const RenderCache::Key& a, const RenderCache::Key& b) {
    return a.window == b.window && a.background == b.background && a.layers == b.layers && a.app == b.app &&
           canonicallyEqualMaps(a.assets, b.assets) && a.scale == b.scale;
}

// Takes in the same six fields that operator== compares; a field added to the key belongs in both.
size_t qHash(const RenderCache::Key& key, size_t seed) {
    return ValueHasher(seed)
        .add(key.window)
        .add(key.background)
        .add(key.layers)
        .add(key.app)
        .add(key.assets)
        .add(key.scale)
        .result();
}

RenderCache::RenderCache() : RenderCache(std::make_shared<PictureCache>()) {}

RenderCache::RenderCache(std::shared_ptr<PictureCache> pictures) {
    // The lambda holds a share of the picture cache, which therefore lives at least as long as the
    // render function.
    m_render = [pictures](const DMGProject& project, double scale, QImage& image,
                          const std::optional<QRectF>& changed) {
        BackgroundRenderer::Options options;
        options.scale = scale;
        using BackgroundRenderer::PicturePlacement;
        const auto decoded = [&](const QString& id, const QByteArray& bytes) {
            return pictures->picture(id, bytes);
        };
        const auto scaled = [&](const QString& id, const QByteArray& bytes,
                                const PicturePlacement& placement) {
            return pictures->scaledPicture(id, bytes, placement);
        };
        // A part drawn again takes the scaled background copy the whole render took, if any, so
        // its pixels match the rest; it never makes one.
        const auto kept = [&](const QString& id, const QByteArray& bytes, const PicturePlacement& placement) {
            return pictures->keptScaledPicture(id, bytes, placement);
        };
        // A partial redraw that fails falls through to a full render. The sweep follows either
        // way, so a picture that one whole render did not ask for is dropped at its end.
        const bool drawn =
            (changed && BackgroundRenderer::redraw(project, options, image, *changed, decoded, kept)) ||
            BackgroundRenderer::render(project, options, image, decoded, scaled);
        pictures->sweep();
        return drawn;
    };
}

RenderCache::RenderCache(RenderFunction render) : m_render(std::move(render)) {}

// A scale of 1.2 becomes 1, while 1.25 becomes 1.5, since 2.5 rounds away from zero to 3.
double RenderCache::keyScale(double scale) {
    return std::round(scale * 2) / 2;
}

std::optional<QRectF> RenderCache::changedArea(const Key& last, const Key& next, const DMGProject& project) {
    if (!(last.window == next.window && last.background == next.background && last.app == next.app &&
          canonicallyEqualMaps(last.assets, next.assets) && last.scale == next.scale))
        return std::nullopt;
    // Where a layer is the same at its place in the order before and after, it draws the same
    // pixels over the same ones: what changed is under the layers that differ.
    QRectF area;
    const qsizetype count = std::max(last.layers.size(), next.layers.size());
    // Layers are compared by place: swapping the last two of three gives the joined bounds of
    // both, and one added at the end gives its own bounds alone.
    for (qsizetype i = 0; i < count; ++i) {
        const DesignLayer* before = i < last.layers.size() ? &last.layers[i] : nullptr;
        const DesignLayer* after = i < next.layers.size() ? &next.layers[i] : nullptr;
        if (before && after && *before == *after)
            continue;
        for (const DesignLayer* layer : {before, after}) {
            if (!layer)
                continue;
            // The next project also serves to measure the old layer, because the check above found
            // the rest of the two keys equal.
            const std::optional<QRectF> bounds = BackgroundRenderer::drawnBounds(*layer, project);
            if (!bounds)
                return std::nullopt;
            area |= *bounds;
        }
    }
    return area;
}

// The pointer leads to the one kept bitmap, so a later call can draw over what it shows.
const QImage* RenderCache::image(const DMGProject& project, double scale) {
    Key key = Key::of(project, scale);
    if (m_key && *m_key == key && m_hasImage)
        return &m_image;
    // After a failed render there is no picture to patch, so the next one is asked to draw
    // everything.
    const std::optional<QRectF> changed =
        m_key && m_hasImage ? changedArea(*m_key, key, project) : std::nullopt;
    m_hasImage = m_render(project, key.scale, m_image, changed);
    // The key is stored after a failure too; m_hasImage is what keeps the next call from taking it
    // for a hit.
    m_key = std::move(key);
    return m_hasImage ? &m_image : nullptr;
}

} // namespace vantle
