#include "Features/CreativeAtelier/Canvas/RenderCache.h"

#include "CanvasEngine/BackgroundRenderer.h"
#include "Features/CreativeAtelier/Canvas/PictureCache.h"
#include "Models/ValueHasher.h"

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
    m_render = [pictures](const DMGProject& project, double scale, QImage& image) {
        BackgroundRenderer::Options options;
        options.scale = scale;
        const bool drawn = BackgroundRenderer::render(
            project, options, image,
            [&](const QString& id, const QByteArray& bytes) { return pictures->picture(id, bytes); },
            [&](const QString& id, const QByteArray& bytes,
                const BackgroundRenderer::PicturePlacement& placement) {
                return pictures->scaledPicture(id, bytes, placement);
            });
        pictures->sweep();
        return drawn;
    };
}

RenderCache::RenderCache(RenderFunction render) : m_render(std::move(render)) {}

double RenderCache::keyScale(double scale) {
    return std::round(scale * 2) / 2;
}

const QImage* RenderCache::image(const DMGProject& project, double scale) {
    Key key = Key::of(project, scale);
    if (m_key && *m_key == key && m_hasImage)
        return &m_image;
    m_hasImage = m_render(project, key.scale, m_image);
    m_key = std::move(key);
    return m_hasImage ? &m_image : nullptr;
}

} // namespace vantle
