#pragma once

#include "Features/CreativeAtelier/Canvas/CanvasHandle.h"
#include "Features/CreativeAtelier/Canvas/FinderItemKind.h"
#include "Features/Editing/CanvasTool.h"

#include <QUuid>
#include <cstddef>

namespace vantle {

// What a press on the canvas landed on. Two targets are equal when they are the same case with
// equal payloads; the payload fields a case does not use keep fixed values, so they never make
// two targets of that case differ.
class CanvasHitTarget {
public:
    enum class Kind { item, layer, handle, create, titleBar, windowResize, background };

    // A Finder item's icon or label.
    static CanvasHitTarget item(FinderItemKind kind);
    // A decoration layer, by its id.
    static CanvasHitTarget layer(const QUuid& id);
    // One resize handle of the selected layer.
    static CanvasHitTarget handle(const QUuid& id, CanvasHandle handle);
    // Any point while a creation tool is active.
    static CanvasHitTarget create(CanvasTool tool);
    static CanvasHitTarget titleBar();
    // The bottom-right corner of the selected window.
    static CanvasHitTarget windowResize();
    // The window's background; also what a locked layer answers.
    static CanvasHitTarget background();

    Kind kind() const { return m_kind; }
    FinderItemKind itemKind() const { return m_item; }
    QUuid layerID() const { return m_layerID; }
    CanvasHandle handleKind() const { return m_handle; }
    CanvasTool tool() const { return m_tool; }

    friend bool operator==(const CanvasHitTarget&, const CanvasHitTarget&) = default;

private:
    explicit CanvasHitTarget(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    FinderItemKind m_item = FinderItemKind::appIcon;
    QUuid m_layerID;
    CanvasHandle m_handle = CanvasHandle::topLeft;
    CanvasTool m_tool = CanvasTool::select;
};

size_t qHash(const CanvasHitTarget& target, size_t seed = 0);

} // namespace vantle
