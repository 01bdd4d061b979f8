#pragma once

#include "Features/CreativeAtelier/PropertiesInspector/InspectorContext.h"

#include <QWidget>
#include <functional>

class QAbstractButton;
class QLineEdit;
class QToolButton;

namespace vantle {

class InspectorSlider;
class InspectorStepper;
class NumberField;
class ToggleSwitch;
struct DMGProject;

// The inspector of the Finder window: its size with six presets that move the Finder items in
// proportion, its position on screen, the icon and label sizes, the icon preview, the volume name,
// and a button that selects the background. Each change is one named step through the editor;
// the fields follow the project in place.
class WindowInspector : public QWidget {
    Q_OBJECT

public:
    explicit WindowInspector(const InspectorContext& context, QWidget* parent = nullptr);

    NumberField* widthField() const { return m_width; }
    NumberField* heightField() const { return m_height; }
    QToolButton* presetMenu() const { return m_presets; }
    NumberField* originXField() const { return m_originX; }
    NumberField* originYField() const { return m_originY; }
    InspectorSlider* iconSizeSlider() const { return m_iconSize; }
    InspectorStepper* labelSizeStepper() const { return m_labelSize; }
    ToggleSwitch* iconPreviewSwitch() const { return m_iconPreview; }
    QLineEdit* volumeNameField() const { return m_volumeName; }
    QAbstractButton* editBackgroundButton() const { return m_editBackground; }

private:
    void refresh();
    void change(const QString& name, const std::function<void(DMGProject&)>& mutation);

    // The pane's, which outlives its inspectors: a chooser set later reaches them too.
    const InspectorContext& m_context;
    NumberField* m_width;
    NumberField* m_height;
    QToolButton* m_presets;
    NumberField* m_originX;
    NumberField* m_originY;
    InspectorSlider* m_iconSize;
    InspectorStepper* m_labelSize;
    ToggleSwitch* m_iconPreview;
    QLineEdit* m_volumeName;
    QAbstractButton* m_editBackground;
};

} // namespace vantle
