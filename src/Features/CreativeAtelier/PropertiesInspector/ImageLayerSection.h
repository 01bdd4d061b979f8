#pragma once

#include "Components/InspectorControls/InspectorSection.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerEdits.h"
#include "Features/CreativeAtelier/PropertiesInspector/PictureChooser.h"

#include <QThreadPool>

namespace vantle {

class CompactButton;
class SegmentedPicker;

// The "Image" section of an image layer: how the picture fills the frame, and "Replace Image…".
// Its collapsed state is shared with the background's "Image" section: both carry the title.
// The chosen file is read and decoded on `workers`; of several replacements of one layer under way
// in a window the newest wins, and the bytes go to the layer only if it is still an image when
// they arrive. The replacement belongs to the window, not to the section: a section rebuilt or
// closed mid-read still has its picture land.
class ImageLayerSection : public InspectorSection {
    Q_OBJECT

public:
    ImageLayerSection(const LayerEdits& edits, platform::UserDefaults& defaults, const ImageLayerStyle& style,
                      PictureChooser chooser, QThreadPool& workers = *QThreadPool::globalInstance(),
                      QWidget* parent = nullptr);

    void showValues(const ImageLayerStyle& style);
    // What "Replace Image…" does.
    void replaceImage();

Q_SIGNALS:
    // The newest replacement asked here has ended, with the picture replaced or not.
    void replaceFinished();

private:
    LayerEdits m_edits;
    PictureChooser m_chooser;
    SegmentedPicker* m_contentMode;
    CompactButton* m_replace;
    QThreadPool& m_workers;
};

} // namespace vantle
