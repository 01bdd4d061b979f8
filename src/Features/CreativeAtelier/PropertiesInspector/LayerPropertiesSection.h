#pragma once

#include "Components/InspectorControls/InspectorSection.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerEdits.h"

class QLineEdit;

namespace vantle {

class InspectorSlider;
class ToggleSwitch;

// The "Layer" section of every layer: name, opacity, visibility and lock. The name is stored as
// the user types it, spaces kept and empty allowed, so the field always shows the stored name.
class LayerPropertiesSection : public InspectorSection {
    Q_OBJECT

public:
    LayerPropertiesSection(const LayerEdits& edits, platform::UserDefaults& defaults,
                           const DesignLayer& layer, QWidget* parent = nullptr);

    void showValues(const DesignLayer& layer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showName(const QString& name);

    LayerEdits m_edits;
    QLineEdit* m_name;
    InspectorSlider* m_opacity;
    ToggleSwitch* m_visible;
    ToggleSwitch* m_locked;
};

} // namespace vantle
