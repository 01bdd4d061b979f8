#pragma once

#include "Models/DMGProject.h"

#include <QString>
#include <QUuid>
#include <functional>

namespace vantle {

class ProjectEditor;

// The layer inspector's edit helpers: the only path by which its sections change a layer. They
// hold the layer's id, never a copy of it, and find the layer again inside every mutation, in the
// project copy the editor is changing: a layer that is gone, or whose content became another
// kind, is left alone and the editor records nothing. Only the first layer with the id is touched.
// Undo action names are English keys, localized at the moment of the edit. Slider drags go
// through SliderEdit (see bindSlider), which commits only the group its slider opened.
// Main thread only.
class LayerEdits {
public:
    using LayerChange = std::function<void(DesignLayer&)>;
    using TextChange = std::function<void(TextStyle&)>;
    using ShapeChange = std::function<void(ShapeStyle&)>;
    using ArrowChange = std::function<void(ArrowStyle&)>;
    using ImageChange = std::function<void(ImageLayerStyle&)>;

    LayerEdits(ProjectEditor& editor, const QUuid& layerID) : m_editor(editor), m_layerID(layerID) {}

    ProjectEditor& editor() const { return m_editor; }
    const QUuid& layerID() const { return m_layerID; }

    // The first layer of the current project with the id; none when it is gone.
    const DesignLayer* layer() const;

    // One discrete step named `name` (buttons, switches, pickers, number fields).
    void change(const char* name, const LayerChange& f) const;
    // Typing and colour picking: edits of one name within the editor's pause form one step.
    void typing(const char* name, const LayerChange& f) const;

    // The content's style, changed only while the layer holds that kind: through typing() when
    // `coalesce`, else as one discrete step.
    void setText(const char* name, bool coalesce, const TextChange& g) const;
    void setShape(const char* name, bool coalesce, const ShapeChange& g) const;
    void setArrow(const char* name, bool coalesce, const ArrowChange& g) const;
    void setImage(const char* name, const ImageChange& g) const;

    // A keystroke in the Name field: the field's text, exactly as typed, becomes the name as a
    // "Rename Layer" typing edit. An empty name is a name too; the layer list then shows the kind.
    void typeName(const QString& typed) const;

    // Applies `f` to the first layer with the id in `project`; false when there is none.
    static bool applyTo(DMGProject& project, const QUuid& layerID, const LayerChange& f);
    // A change of the layer that applies `g` to its style while it holds that kind of content.
    static LayerChange onText(const TextChange& g);
    static LayerChange onShape(const ShapeChange& g);
    static LayerChange onArrow(const ArrowChange& g);
    static LayerChange onImage(const ImageChange& g);

private:
    ProjectEditor& m_editor;
    QUuid m_layerID;
};

} // namespace vantle
