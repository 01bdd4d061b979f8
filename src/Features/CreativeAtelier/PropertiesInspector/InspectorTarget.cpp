/*
 * Maps the canvas selection to the inspector that edits it, along with the header's symbol and
 * title. Only a layer has to be looked up in the project; the other kinds are answered from the
 * selection alone. No selection and a layer that is gone both end in the window kind, with
 * different headers.
 */
#include "Features/CreativeAtelier/PropertiesInspector/InspectorTarget.h"

#include "Platform/Localization.h"

namespace vantle {

InspectorTarget InspectorTarget::resolve(const std::optional<CanvasSelection>& selection,
                                         const DMGProject& project) {
    const CanvasSelection chosen = selection.value_or(CanvasSelection::window());
    switch (chosen.kind()) {
    case CanvasSelection::Kind::window:
        break;
    case CanvasSelection::Kind::background:
        return {
            Kind::background, {}, {}, QStringLiteral("square.fill.on.square.fill"), localized("Background")};
    case CanvasSelection::Kind::appIcon:
        return {Kind::appIcon, {}, {}, QStringLiteral("app.badge"), localized("Application")};
    case CanvasSelection::Kind::applications:
        return {Kind::applications, {}, {}, QStringLiteral("folder"), localized("Applications Link")};
    case CanvasSelection::Kind::layer: {
        // The first layer of that id, as every layer edit finds it.
        for (const DesignLayer& layer : project.layers) {
            // Id and content kind are filled in here only, so sameInspector() tells two layers
            // apart but ignores a new name.
            if (layer.id == chosen.layerID())
                return {Kind::layer, layer.id, layer.content.kind(), QStringLiteral("square.on.square"),
                        layer.name};
        }
        // The empty title and the layer symbol set this apart from a selected window.
        return {Kind::window, {}, {}, QStringLiteral("square.on.square"), QString()};
    }
    }
    return {Kind::window, {}, {}, QStringLiteral("macwindow"), localized("Window")};
}

} // namespace vantle
