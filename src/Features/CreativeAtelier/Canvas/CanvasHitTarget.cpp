/*
 * Builds hit targets through named factories and hashes them. Each factory starts from the private
 * constructor, which leaves the payload at its defaults, and then sets just the fields its case
 * uses.
 */
#include "Features/CreativeAtelier/Canvas/CanvasHitTarget.h"

#include "Models/ValueHasher.h"

namespace vantle {

CanvasHitTarget CanvasHitTarget::item(FinderItemKind kind) {
    CanvasHitTarget target(Kind::item);
    target.m_item = kind;
    return target;
}

CanvasHitTarget CanvasHitTarget::layer(const QUuid& id) {
    CanvasHitTarget target(Kind::layer);
    target.m_layerID = id;
    return target;
}

CanvasHitTarget CanvasHitTarget::handle(const QUuid& id, CanvasHandle handle) {
    CanvasHitTarget target(Kind::handle);
    // The layer's id is stored as for a layer target, so selectionFor() can read layerID() for
    // both cases.
    target.m_layerID = id;
    target.m_handle = handle;
    return target;
}

CanvasHitTarget CanvasHitTarget::create(CanvasTool tool) {
    CanvasHitTarget target(Kind::create);
    target.m_tool = tool;
    return target;
}

CanvasHitTarget CanvasHitTarget::titleBar() {
    return CanvasHitTarget(Kind::titleBar);
}

CanvasHitTarget CanvasHitTarget::windowResize() {
    return CanvasHitTarget(Kind::windowResize);
}

CanvasHitTarget CanvasHitTarget::background() {
    return CanvasHitTarget(Kind::background);
}

size_t qHash(const CanvasHitTarget& target, size_t seed) {
    // Hashes the payload fields whatever the kind; this works because unused ones hold the same
    // defaults in each target of that kind.
    return ValueHasher(seed)
        .add(target.kind())
        .add(target.itemKind())
        .add(target.layerID())
        .add(target.handleKind())
        .add(target.tool())
        .result();
}

} // namespace vantle
