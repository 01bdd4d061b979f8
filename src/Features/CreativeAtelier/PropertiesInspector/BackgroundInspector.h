#pragma once

#include "Features/CreativeAtelier/PropertiesInspector/InspectorContext.h"

#include <QList>
#include <QWidget>
#include <functional>

class QAbstractButton;

namespace vantle {

class AlignmentGrid;
class BackgroundPicturePreview;
class BackgroundPresetCell;
class ColorWell;
class InspectorRow;
class InspectorSlider;
class NumberField;
class SegmentedPicker;
class ToggleSwitch;
struct DMGProject;

// The inspector of the background: the six built-in fills, the fill's kind with its colours and
// angle, and a picture with its fit, opacity, scale, alignment and offset, which can be chosen,
// replaced and removed. Each change is one named step through the editor; the controls follow
// the project in place, and rows show or hide with the fill's kind and the picture.
class BackgroundInspector : public QWidget {
    Q_OBJECT

public:
    explicit BackgroundInspector(const InspectorContext& context, QWidget* parent = nullptr);

    const QList<BackgroundPresetCell*>& presetCells() const { return m_presets; }
    SegmentedPicker* kindPicker() const { return m_kind; }
    InspectorRow* primaryColorRow() const { return m_primaryRow; }
    ColorWell* primaryWell() const { return m_primary; }
    InspectorRow* secondaryColorRow() const { return m_secondaryRow; }
    ColorWell* secondaryWell() const { return m_secondary; }
    InspectorRow* angleRow() const { return m_angleRow; }
    InspectorSlider* angleSlider() const { return m_angle; }

    // The picture's controls, shown while the background has a picture.
    QWidget* pictureControls() const { return m_withPicture; }
    BackgroundPicturePreview* preview() const { return m_preview; }
    ToggleSwitch* fillsWindowSwitch() const { return m_fillsWindow; }
    InspectorSlider* opacitySlider() const { return m_opacity; }
    InspectorSlider* scaleSlider() const { return m_scale; }
    AlignmentGrid* alignmentGrid() const { return m_alignment; }
    NumberField* offsetXField() const { return m_offsetX; }
    NumberField* offsetYField() const { return m_offsetY; }
    QAbstractButton* replaceButton() const { return m_replace; }
    QAbstractButton* removeButton() const { return m_remove; }
    // The hint and "Choose Image…", shown while there is none.
    QWidget* noPictureControls() const { return m_withoutPicture; }
    QAbstractButton* chooseButton() const { return m_choose; }

Q_SIGNALS:
    // A picture import this inspector started has ended, with a step or without.
    void importFinished();

private:
    void refresh();
    void change(const QString& name, const std::function<void(DMGProject&)>& mutation);
    // Asks for a file and reads it off the GUI thread; of imports that overlap, the newest wins.
    void importPicture();

    // The pane's, which outlives its inspectors: a chooser set later reaches them too.
    const InspectorContext& m_context;
    QList<BackgroundPresetCell*> m_presets;
    SegmentedPicker* m_kind;
    InspectorRow* m_primaryRow;
    ColorWell* m_primary;
    InspectorRow* m_secondaryRow;
    ColorWell* m_secondary;
    InspectorRow* m_angleRow;
    InspectorSlider* m_angle;
    QWidget* m_withPicture;
    BackgroundPicturePreview* m_preview;
    ToggleSwitch* m_fillsWindow;
    InspectorSlider* m_opacity;
    InspectorSlider* m_scale;
    AlignmentGrid* m_alignment;
    NumberField* m_offsetX;
    NumberField* m_offsetY;
    QAbstractButton* m_replace;
    QAbstractButton* m_remove;
    QWidget* m_withoutPicture;
    QAbstractButton* m_choose;
};

} // namespace vantle
