#pragma once

#include "Components/InspectorControls/InspectorSection.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerEdits.h"

class QLineEdit;

namespace vantle {

class InspectorSlider;
class ToggleSwitch;

// The "Layer" section of every layer: name, opacity, visibility and lock. The name is stored
// trimmed as the user types, never empty; while the field has the focus it keeps what the user
// typed (spaces, an emptied field), and when it loses the focus it shows the stored name again.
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
    void showStoredName(const QString& name);

    LayerEdits m_edits;
    QLineEdit* m_name;
    // The stored name the field stands for.
    QString m_shownName;
    InspectorSlider* m_opacity;
    ToggleSwitch* m_visible;
    ToggleSwitch* m_locked;
};

} // namespace vantle
