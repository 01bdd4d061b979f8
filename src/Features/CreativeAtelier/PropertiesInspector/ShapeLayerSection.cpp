/*
 * Builds the controls for one layer's ShapeStyle and turns what the user does with them into edits
 * of that layer. The picker, the switches and the wells write through LayerEdits::setShape, the
 * two sliders through bindSlider, and none of these handlers touches another control. The way back
 * is showValues, which sets the controls from a style and decides which rows and wells are
 * visible. The constructor ends with it, so a new section and a refreshed one follow the same
 * rules.
 */
#include "Features/CreativeAtelier/PropertiesInspector/ShapeLayerSection.h"

#include "Components/InspectorControls/ColorPicker.h"
#include "Components/InspectorControls/ColorWell.h"
#include "Components/InspectorControls/CommitSlider.h"
#include "Components/InspectorControls/InspectorRow.h"
#include "Components/InspectorControls/InspectorSlider.h"
#include "Components/InspectorControls/ToggleSwitch.h"
#include "Components/InspectorControls/WheelSafePicker.h"
#include "Features/CreativeAtelier/PropertiesInspector/EnumTitles.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerRow.h"
#include "Features/CreativeAtelier/PropertiesInspector/ShapeStyleEdits.h"
#include "Features/CreativeAtelier/PropertiesInspector/SliderBinding.h"
#include "Features/CreativeAtelier/PropertiesInspector/SliderLabel.h"
#include "Platform/Localization.h"

#include <QHBoxLayout>

namespace vantle {

namespace {

// A switch and, right of it, the well of the colour it turns on.
QWidget* switchWithWell(ToggleSwitch* toggle, ColorWell* well) {
    auto* pair = new QWidget;
    // Adding to this layout makes the switch and the well children of `pair`, so they live as long
    // as it does.
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    row->addWidget(well, 0, Qt::AlignVCenter);
    return pair;
}

// Shows the colour, or hides the well and closes its dialog: picks for a colour the shape no
// longer has belong to nobody.
void showColor(ColorWell* well, const std::optional<RGBAColor>& color) {
    if (color) {
        well->setColor(*color);
    } else if (well->picker() && well->picker()->isOpen()) {
        well->picker()->close();
    }
    well->setVisible(color.has_value());
}

} // namespace

// The rows take controls made earlier in this list, so the header must declare m_fillSwitch and
// m_fillColor before m_fillRow, and each slider before its row. A well needs a colour even when
// the style has none: without a fill it starts as white at 0.6, and showValues then hides it.
ShapeLayerSection::ShapeLayerSection(const LayerEdits& edits, platform::UserDefaults& defaults,
                                     const ShapeStyle& style, QWidget* parent)
    : InspectorSection(localized("Shape"), defaults, nullptr, parent), m_edits(edits),
      m_kind(new WheelSafePicker(enumTitles<ShapeKind>(), int(style.kind), 120, localized("Kind"))),
      m_fillSwitch(new ToggleSwitch(style.fill.has_value())),
      m_fillColor(new ColorWell(style.fill.value_or(ShapeStyleEdits::kFillOnColor), true)),
      m_fillRow(layerRow(localized("Fill"), std::nullopt, switchWithWell(m_fillSwitch, m_fillColor))),
      m_strokeSwitch(new ToggleSwitch(style.stroke.has_value())),
      m_strokeColor(new ColorWell(style.stroke.value_or(ShapeStyleEdits::kStrokeOnColor), true)),
      m_strokeWidth(new InspectorSlider(style.strokeWidth, 0.5, 20, 0.5, &SliderLabel::oneDecimal)),
      m_strokeWidthRow(layerRow(localized("Stroke Width"), std::nullopt, m_strokeWidth)),
      m_cornerRadius(new InspectorSlider(style.cornerRadius, 0, 100, 1)),
      m_cornerRadiusRow(layerRow(localized("Corner Radius"), std::nullopt, m_cornerRadius)) {
    m_fillSwitch->setAccessibleName(localized("Fill"));
    m_fillColor->well()->setAccessibleName(localized("Fill Color"));
    m_strokeSwitch->setAccessibleName(localized("Stroke"));
    m_strokeColor->well()->setAccessibleName(localized("Stroke Color"));
    m_strokeWidth->slider()->setAccessibleName(localized("Stroke Width"));
    m_cornerRadius->slider()->setAccessibleName(localized("Corner Radius"));
    addRow(layerRow(localized("Kind"), std::nullopt, m_kind));
    addRow(m_fillRow);
    addRow(layerRow(localized("Stroke"), std::nullopt, switchWithWell(m_strokeSwitch, m_strokeColor)));
    addRow(m_strokeWidthRow);
    addRow(m_cornerRadiusRow);

    connect(m_kind, &WheelSafePicker::chosen, this, [this](int index) {
        // Only the kind is written. A rectangle turned into a line keeps its fill and corner
        // radius in the style, and shows them again when it is turned back.
        m_edits.setShape("Shape Kind", false, [index](ShapeStyle& s) { s.kind = ShapeKind(index); });
    });
    connect(m_fillSwitch, &ToggleSwitch::switched, this, [this](bool on) {
        // The colour switched on is ShapeStyleEdits' own, not the well's last one: a red fill
        // switched off and on again comes back as white at 0.6.
        m_edits.setShape("Fill", false, [on](ShapeStyle& s) { ShapeStyleEdits::setFillOn(s, on); });
    });
    connect(m_fillColor, &ColorWell::changed, this, [this](const RGBAColor& color) {
        // The change holds the signal's colour by reference, so it relies on being run before
        // setShape returns.
        m_edits.setShape("Fill Color", true,
                         [&color](ShapeStyle& s) { ShapeStyleEdits::setFillColor(s, color); });
    });
    connect(m_strokeSwitch, &ToggleSwitch::switched, this, [this](bool on) {
        m_edits.setShape("Stroke", false, [on](ShapeStyle& s) { ShapeStyleEdits::setStrokeOn(s, on); });
    });
    connect(m_strokeColor, &ColorWell::changed, this, [this](const RGBAColor& color) {
        m_edits.setShape("Stroke Color", true,
                         [&color](ShapeStyle& s) { ShapeStyleEdits::setStrokeColor(s, color); });
    });
    // `value` is copied into the inner lambda, since that change is returned and runs after this
    // lambda has ended.
    bindSlider(m_strokeWidth, edits, "Stroke Width", [](double value) {
        return LayerEdits::onShape([value](ShapeStyle& s) { s.strokeWidth = value; });
    });
    bindSlider(m_cornerRadius, edits, "Corner Radius", [](double value) {
        return LayerEdits::onShape([value](ShapeStyle& s) { s.cornerRadius = value; });
    });
    showValues(style);
}

void ShapeLayerSection::showValues(const ShapeStyle& style) {
    m_kind->setSelection(int(style.kind));
    m_fillRow->setVisible(style.kind != ShapeKind::line);
    m_fillSwitch->setOn(style.fill.has_value());
    // A line may still carry a fill in its style. Passing none for it makes showColor close an
    // open dialog as well as hide the well.
    showColor(m_fillColor, style.kind != ShapeKind::line ? style.fill : std::nullopt);
    m_strokeSwitch->setOn(style.stroke.has_value());
    showColor(m_strokeColor, style.stroke);
    m_strokeWidth->setValue(style.strokeWidth);
    m_strokeWidthRow->setVisible(style.stroke.has_value());
    m_cornerRadius->setValue(style.cornerRadius);
    // The radius is set above even while its row is hidden: an ellipse with radius 12 shows 12
    // once it becomes a rectangle.
    m_cornerRadiusRow->setVisible(style.kind == ShapeKind::rectangle);
}

} // namespace vantle
