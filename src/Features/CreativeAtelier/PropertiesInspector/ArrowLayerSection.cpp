/*
 * Builds the rows that edit an arrow's style and keeps them in step with it. Edits travel outwards
 * from a control's signal or slider binding, through LayerEdits, as a small function that changes
 * one field of the ArrowStyle. Values travel inwards through showValues(), which sets the controls
 * from a given style. The constructor and showValues() have to agree on units, since the curve is
 * shown in hundredths of the stored bend.
 */
#include "Features/CreativeAtelier/PropertiesInspector/ArrowLayerSection.h"

#include "Components/InspectorControls/ColorWell.h"
#include "Components/InspectorControls/CommitSlider.h"
#include "Components/InspectorControls/InspectorRow.h"
#include "Components/InspectorControls/InspectorSlider.h"
#include "Components/InspectorControls/ToggleSwitch.h"
#include "Components/InspectorControls/WheelSafePicker.h"
#include "DesignSystem/DSLabel.h"
#include "Features/CreativeAtelier/PropertiesInspector/EnumTitles.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerRow.h"
#include "Features/CreativeAtelier/PropertiesInspector/SliderBinding.h"
#include "Features/CreativeAtelier/PropertiesInspector/SliderLabel.h"
#include "Platform/Localization.h"

#include <QVBoxLayout>

namespace vantle {

ArrowLayerSection::ArrowLayerSection(const LayerEdits& edits, platform::UserDefaults& defaults,
                                     const ArrowStyle& style, QWidget* parent)
    : InspectorSection(localized("Arrow"), defaults, nullptr, parent), m_edits(edits),
      m_color(new ColorWell(style.color, true)),
      m_thickness(new InspectorSlider(style.thickness, 0.5, 16, 0.5, &SliderLabel::oneDecimal)),
      m_head(new WheelSafePicker(enumTitles<ArrowHeadStyle>(), int(style.head), 110, localized("Head"))),
      m_headSize(new InspectorSlider(style.headSize, 4, 48, 1)),
      m_curve(new InspectorSlider(style.bend * 100, -100, 100, 1, &SliderLabel::wholePart)),
      m_dashed(new ToggleSwitch(style.dashed)) {
    m_color->well()->setAccessibleName(localized("Arrow Color"));
    m_thickness->slider()->setAccessibleName(localized("Thickness"));
    m_headSize->slider()->setAccessibleName(localized("Head Size"));
    m_curve->slider()->setAccessibleName(localized("Curve"));
    m_dashed->setAccessibleName(localized("Dashed"));
    addRow(layerRow(localized("Color"), QStringLiteral("paintpalette"), m_color));
    addRow(layerRow(localized("Thickness"), std::nullopt, m_thickness));
    addRow(layerRow(localized("Head"), std::nullopt, m_head));
    addRow(layerRow(localized("Head Size"), std::nullopt, m_headSize));
    addRow(layerRow(localized("Curve"), std::nullopt, m_curve));
    addRow(layerRow(localized("Dashed"), std::nullopt, m_dashed));
    auto* hint = new DSLabel(
        localized(
            "The arrow runs from the left edge of its box to the right edge. Rotate the layer to point it "
            "another way."),
        DS::FontToken::caption, DS::ColorToken::tertiaryText);
    hint->setWordWrap(true);
    // The hint sits in a box of its own so that it gets a margin of 4 on each side within the row.
    auto* hintBox = new QWidget;
    auto* column = new QVBoxLayout(hintBox);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(hint);
    addRow(hintBox);

    connect(m_color, &ColorWell::changed, this, [this](const RGBAColor& color) {
        // The edit refers to the signal's colour without copying it, so it has to run before this
        // handler returns.
        m_edits.setArrow("Arrow Color", true, [&color](ArrowStyle& s) { s.color = color; });
    });
    connect(m_head, &WheelSafePicker::chosen, this, [this](int index) {
        // The picker's index is cast straight to the enum, so its titles must stand in the order
        // of the ArrowHeadStyle values, counted from 0.
        m_edits.setArrow("Arrow Head", false, [index](ArrowStyle& s) { s.head = ArrowHeadStyle(index); });
    });
    connect(m_dashed, &ToggleSwitch::switched, this, [this](bool on) {
        m_edits.setArrow("Dashed Arrow", false, [on](ArrowStyle& s) { s.dashed = on; });
    });
    bindSlider(m_thickness, edits, "Arrow Thickness", [](double value) {
        // The value is captured by copy because the edit is returned and runs after this function
        // has ended.
        return LayerEdits::onArrow([value](ArrowStyle& s) { s.thickness = value; });
    });
    bindSlider(m_headSize, edits, "Arrow Head Size", [](double value) {
        return LayerEdits::onArrow([value](ArrowStyle& s) { s.headSize = value; });
    });
    bindSlider(m_curve, edits, "Arrow Curve", [](double value) {
        // Undoes the scaling of the slider: 25 on the slider is stored as a bend of 0.25, and its
        // range of -100 to 100 becomes -1 to 1.
        return LayerEdits::onArrow([value](ArrowStyle& s) { s.bend = value / 100; });
    });
}

void ArrowLayerSection::showValues(const ArrowStyle& style) {
    m_color->setColor(style.color);
    m_thickness->setValue(style.thickness);
    m_head->setSelection(int(style.head));
    m_headSize->setValue(style.headSize);
    // Must mirror the division in the slider's edit: a bend of 0.25 shows as 25.
    m_curve->setValue(style.bend * 100);
    m_dashed->setOn(style.dashed);
}

} // namespace vantle
