/*
 * Stacks the sections of one layer in a column and keeps them in step with the project. The
 * constructor makes the two sections that every layer has, then refresh() finds the layer by id,
 * builds the content section when the kind differs from the one last built, and hands the current
 * values to all three. Later project changes run the same refresh(), so first display and update
 * share one path. If the layer is missing, the sections are hidden but kept.
 */
#include "Features/CreativeAtelier/PropertiesInspector/LayerInspector.h"

#include "Features/CreativeAtelier/PropertiesInspector/ArrowLayerSection.h"
#include "Features/CreativeAtelier/PropertiesInspector/ImageLayerSection.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerFrameSection.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerPropertiesSection.h"
#include "Features/CreativeAtelier/PropertiesInspector/ShapeLayerSection.h"
#include "Features/CreativeAtelier/PropertiesInspector/TextLayerSection.h"
#include "Features/Editing/ProjectEditor.h"

#include <QVBoxLayout>

namespace vantle {

namespace {
constexpr int kSectionSpacing = 12;
// Gives the sections something to start from when the layer is already gone; refresh() hides them
// before these values can be seen.
const DesignLayer kNoLayer;
} // namespace

LayerInspector::LayerInspector(ProjectEditor& editor, const QUuid& layerID, platform::UserDefaults& defaults,
                               PictureChooser pictureChooser, QThreadPool& workers, QWidget* parent)
    : QWidget(parent), m_edits(editor, layerID), m_defaults(defaults),
      m_pictureChooser(std::move(pictureChooser)), m_workers(workers), m_column(new QVBoxLayout(this)) {
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kSectionSpacing);
    const DesignLayer* layer = m_edits.layer();
    // Both sections must exist before refresh() runs, since it uses them unchecked.
    m_frame = new LayerFrameSection(m_edits, defaults, layer ? *layer : kNoLayer);
    m_properties = new LayerPropertiesSection(m_edits, defaults, layer ? *layer : kNoLayer);
    m_column->addWidget(m_frame);
    m_column->addWidget(m_properties);
    connect(&editor, &ProjectEditor::projectChanged, this, &LayerInspector::refresh);
    // Builds the content section too: m_contentKind is still empty and so differs from any kind.
    refresh();
}

// Null while there is no content section or it is of another kind.
ImageLayerSection* LayerInspector::imageSection() const {
    return qobject_cast<ImageLayerSection*>(m_content);
}

void LayerInspector::buildContent(const DesignLayer& layer) {
    if (m_content) {
        // Later: this may run while a signal of the old section is being delivered.
        m_content->hide();
        // The old section stays a child of this widget until the event loop deletes it, which is
        // why it is hidden first.
        m_content->deleteLater();
        m_content = nullptr;
    }
    const LayerContent& content = layer.content;
    if (const TextStyle* text = content.asText())
        m_content = new TextLayerSection(m_edits, m_defaults, *text);
    else if (const ShapeStyle* shape = content.asShape())
        m_content = new ShapeLayerSection(m_edits, m_defaults, *shape);
    else if (const ArrowStyle* arrow = content.asArrow())
        m_content = new ArrowLayerSection(m_edits, m_defaults, *arrow);
    else if (const ImageLayerStyle* image = content.asImage())
        m_content = new ImageLayerSection(m_edits, m_defaults, *image, m_pictureChooser, m_workers);
    // Remembered so that the next refresh() with the same kind keeps this section, along with its
    // focus and any drag.
    m_contentKind = content.kind();
    // Index 0 puts it above the two fixed sections, also when it replaces an earlier one.
    if (m_content)
        m_column->insertWidget(0, m_content);
}

void LayerInspector::refresh() {
    const DesignLayer* layer = m_edits.layer();
    for (QWidget* section : {static_cast<QWidget*>(m_frame), static_cast<QWidget*>(m_properties)})
        section->setVisible(layer != nullptr);
    if (!layer) {
        // Kept rather than deleted: if an undo brings the layer back with the same kind, the same
        // section is shown again.
        if (m_content)
            m_content->hide();
        return;
    }
    // The application never changes a layer's kind, but a hand-edited file can hold two layers of
    // one id: deleting the first shows the second, which may be of another kind.
    if (m_contentKind != layer->content.kind())
        buildContent(*layer);
    // Needed when the layer returns after being gone, since an unchanged kind skips buildContent()
    // and the section would stay hidden.
    m_content->show();
    // The casts below are unchecked. They hold because m_content was built for m_contentKind,
    // which by now equals the kind of this content.
    const LayerContent& content = layer->content;
    if (const TextStyle* text = content.asText())
        static_cast<TextLayerSection*>(m_content)->showValues(*text);
    else if (const ShapeStyle* shape = content.asShape())
        static_cast<ShapeLayerSection*>(m_content)->showValues(*shape);
    else if (const ArrowStyle* arrow = content.asArrow())
        static_cast<ArrowLayerSection*>(m_content)->showValues(*arrow);
    else if (const ImageLayerStyle* image = content.asImage())
        static_cast<ImageLayerSection*>(m_content)->showValues(*image);
    m_frame->showValues(*layer);
    m_properties->showValues(*layer);
}

} // namespace vantle
