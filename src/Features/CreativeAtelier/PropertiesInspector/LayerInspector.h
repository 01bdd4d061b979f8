#pragma once

#include "Features/CreativeAtelier/PropertiesInspector/LayerEdits.h"
#include "Features/CreativeAtelier/PropertiesInspector/PictureChooser.h"

#include <QThreadPool>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace vantle {

namespace platform {
class UserDefaults;
}
class ArrowLayerSection;
class ImageLayerSection;
class InspectorSection;
class LayerFrameSection;
class LayerPropertiesSection;
class ProjectEditor;
class ShapeLayerSection;
class TextLayerSection;

// The inspector of one decoration layer: its content section (text, shape, arrow or image), then
// "Position & Size" and "Layer". It keeps only the layer's id and finds the layer again in the
// editor's project; every change goes through the layer edit helpers, one named step each.
// The pane creates it for a layer target and keeps it while the target stays (the same layer with
// the same kind of content); it follows every project change in place, so a focused field or a
// slider in mid-drag lives on. With no layer of its id it shows nothing.
class LayerInspector : public QWidget {
    Q_OBJECT

public:
    LayerInspector(ProjectEditor& editor, const QUuid& layerID, platform::UserDefaults& defaults,
                   PictureChooser pictureChooser = {}, QThreadPool& workers = *QThreadPool::globalInstance(),
                   QWidget* parent = nullptr);

    const QUuid& layerID() const { return m_edits.layerID(); }
    // Shows the layer as the project holds it now; runs on every change of the editor's project.
    void refresh();

    // The content section shown, of the layer's kind; none while the layer is gone.
    InspectorSection* contentSection() const { return m_content; }
    ImageLayerSection* imageSection() const;

private:
    void buildContent(const DesignLayer& layer);

    LayerEdits m_edits;
    platform::UserDefaults& m_defaults;
    PictureChooser m_pictureChooser;
    QThreadPool& m_workers; // where the image section reads its pictures
    QVBoxLayout* m_column;
    InspectorSection* m_content = nullptr;
    std::optional<LayerContent::Kind> m_contentKind;
    LayerFrameSection* m_frame;
    LayerPropertiesSection* m_properties;
};

} // namespace vantle
