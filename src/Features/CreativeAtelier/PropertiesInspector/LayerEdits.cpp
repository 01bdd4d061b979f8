/*
 * Carries each layer edit from the inspector to the project editor. A style change is first
 * wrapped into a layer change that checks the content kind, then change() or typing() wraps that
 * into a project change that looks the layer up by id. The two differ only in the editor call they
 * make, a discrete step or a coalesced one.
 */
#include "Features/CreativeAtelier/PropertiesInspector/LayerEdits.h"

#include "Features/Editing/ProjectEditor.h"
#include "Platform/Localization.h"

namespace vantle {

namespace {

// The closure that changes a style in place while the layer holds that kind of content; any
// other content, and every other field of the layer, stay as they are.
template <class Style> LayerEdits::LayerChange onPayload(const std::function<void(Style&)>& g) {
    // Holds `g` by value, since the returned change can outlive the caller's argument.
    return [g](DesignLayer& layer) {
        if (Style* style = std::get_if<Style>(&layer.content.value))
            g(*style);
    };
}

} // namespace

LayerEdits::LayerChange LayerEdits::onText(const TextChange& g) {
    // The Style of onPayload is deduced from the type of `g`, so each of these wrappers picks its
    // content kind by its parameter alone.
    return onPayload(g);
}

LayerEdits::LayerChange LayerEdits::onShape(const ShapeChange& g) {
    return onPayload(g);
}

LayerEdits::LayerChange LayerEdits::onArrow(const ArrowChange& g) {
    return onPayload(g);
}

LayerEdits::LayerChange LayerEdits::onImage(const ImageChange& g) {
    return onPayload(g);
}

bool LayerEdits::applyTo(DMGProject& project, const QUuid& layerID, const LayerChange& f) {
    for (DesignLayer& layer : project.layers) {
        if (layer.id == layerID) {
            f(layer);
            return true;
        }
    }
    return false;
}

// The pointer leads into the editor's own project, so use it at once and don't keep it across an
// edit.
const DesignLayer* LayerEdits::layer() const {
    for (const DesignLayer& layer : m_editor.project().layers) {
        if (layer.id == m_layerID)
            return &layer;
    }
    return nullptr;
}

void LayerEdits::change(const char* name, const LayerChange& f) const {
    // `f` is captured by reference, which relies on the editor running the mutation before its
    // call returns.
    m_editor.change(localized(name), [this, &f](DMGProject& project) { applyTo(project, m_layerID, f); });
}

void LayerEdits::typing(const char* name, const LayerChange& f) const {
    m_editor.coalesced(localized(name), [this, &f](DMGProject& project) { applyTo(project, m_layerID, f); });
}

void LayerEdits::setText(const char* name, bool coalesce, const TextChange& g) const {
    // Typing a text passes true so that keystrokes can merge; a picker or a switch passes false
    // and gets a step of its own.
    coalesce ? typing(name, onPayload(g)) : change(name, onPayload(g));
}

void LayerEdits::setShape(const char* name, bool coalesce, const ShapeChange& g) const {
    coalesce ? typing(name, onPayload(g)) : change(name, onPayload(g));
}

void LayerEdits::setArrow(const char* name, bool coalesce, const ArrowChange& g) const {
    coalesce ? typing(name, onPayload(g)) : change(name, onPayload(g));
}

void LayerEdits::setImage(const char* name, const ImageChange& g) const {
    change(name, onPayload(g));
}

void LayerEdits::typeName(const QString& typed) const {
    typing("Rename Layer", [&typed](DesignLayer& layer) { layer.name = typed; });
}

} // namespace vantle
