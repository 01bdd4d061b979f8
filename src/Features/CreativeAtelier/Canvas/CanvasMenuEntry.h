#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace vantle {

// One entry of a canvas menu as a model: the widget builds its QMenu from these and calls
// `trigger` when the entry is chosen.
struct CanvasMenuEntry {
    enum class Kind { action, toggle, submenu, divider };

    Kind kind = Kind::action;
    QString title;
    bool enabled = true;
    std::optional<bool> checked; // toggles only
    bool destructive = false;
    std::function<void()> trigger;
    QList<CanvasMenuEntry> children; // submenus only

    static CanvasMenuEntry divider() { return {Kind::divider, {}, true, std::nullopt, false, {}, {}}; }
};

} // namespace vantle
