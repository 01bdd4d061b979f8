#pragma once

#include <QUuid>
#include <cstddef>

namespace vantle {

// What the canvas has selected and the inspector shows: the window, the background, one of the
// two Finder items, or one layer by id. Compared and hashed by value.
class CanvasSelection {
public:
    enum class Kind { window, background, appIcon, applications, layer };

    static CanvasSelection window() { return CanvasSelection(Kind::window, {}); }
    static CanvasSelection background() { return CanvasSelection(Kind::background, {}); }
    static CanvasSelection appIcon() { return CanvasSelection(Kind::appIcon, {}); }
    static CanvasSelection applications() { return CanvasSelection(Kind::applications, {}); }
    static CanvasSelection layer(const QUuid& id) { return CanvasSelection(Kind::layer, id); }

    Kind kind() const { return m_kind; }
    // The selected layer's id; null unless kind() is layer.
    QUuid layerID() const { return m_layerID; }

    friend bool operator==(const CanvasSelection&, const CanvasSelection&) = default;

private:
    CanvasSelection(Kind kind, const QUuid& layerID) : m_kind(kind), m_layerID(layerID) {}

    Kind m_kind;
    QUuid m_layerID;
};

size_t qHash(const CanvasSelection& selection, size_t seed = 0);

} // namespace vantle
