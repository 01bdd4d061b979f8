#pragma once

#include "Models/AppReference.h"
#include "Models/BackgroundSettings.h"
#include "Models/DMGProject.h"
#include "Models/DesignLayer.h"
#include "Models/WindowSettings.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace vantle {

class PictureCache;

// The canvas's one rendered window bitmap (background and decoration layers), drawn again only
// when its key changes: moving Finder items, selecting, the tool and zoom steps within the same
// half step reuse it. A plain cache: storing into it notifies no one. Main thread only.
class RenderCache {
public:
    // What the bitmap depends on. Assets enter only by byte count, so the key never holds whole
    // pictures; a same-length change of an asset's bytes alone does not draw again.
    struct Key {
        WindowSettings window;
        BackgroundSettings background;
        QList<DesignLayer> layers;
        std::optional<AppReference> app;
        QMap<QString, qint64> assets;
        double scale = 1; // quantised to halves

        static Key of(const DMGProject& project, double scale);
        friend bool operator==(const Key& a, const Key& b);
    };

    // Draws the project at a scale into the given image, reusing its buffer where it can; false
    // when no bitmap can be made. With `changed` (window points), the image holds the last
    // render, which differs from this one only there: drawing that part again is enough.
    using RenderFunction = std::function<bool(const DMGProject& project, double scale, QImage& image,
                                              const std::optional<QRectF>& changed)>;

    // The background renderer, its pictures decoded (and the background scaled) once and kept in
    // `pictures` between renders.
    RenderCache();
    explicit RenderCache(std::shared_ptr<PictureCache> pictures);
    explicit RenderCache(RenderFunction render);

    // The bitmap of the project at the scale rounded to the nearest half (halves away from
    // zero), drawn again only when the key changed or the last render gave none, and then only
    // where the layers changed when nothing else did: a layer drag at a large zoom would
    // otherwise draw tens of megabytes at every step. Null when the render gives none.
    const QImage* image(const DMGProject& project, double scale);

    const std::optional<Key>& key() const { return m_key; }

    // round(scale × 2) / 2.
    static double keyScale(double scale);

    // The window points where the project of `next` can draw otherwise than that of `last`: the
    // layers that differ, before and after. Nothing when more than layers differ, or a changed
    // layer's extent cannot be told.
    static std::optional<QRectF> changedArea(const Key& last, const Key& next, const DMGProject& project);

private:
    RenderFunction m_render;
    std::optional<Key> m_key;
    QImage m_image; // its buffer is drawn into again while the size stays
    bool m_hasImage = false;
};

size_t qHash(const RenderCache::Key& key, size_t seed = 0);

} // namespace vantle
