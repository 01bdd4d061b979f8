/*
 * Builds the controls for one layer's TextStyle and turns what the user does with them into edits
 * of that layer. The text, the pickers, the size and the colour write through LayerEdits::setText,
 * one field of the style at a time, while the tracking slider goes through bindSlider. showValues
 * is the way back, from a style to the controls. The pickers speak in indices, which are cast
 * straight to and from the enums, so the order of their titles and segments is part of the
 * contract.
 */
#include "Features/CreativeAtelier/PropertiesInspector/TextLayerSection.h"

#include "CanvasEngine/TextLayerFont.h"
#include "Components/InspectorControls/ColorWell.h"
#include "Components/InspectorControls/CommitSlider.h"
#include "Components/InspectorControls/GrowingTextField.h"
#include "Components/InspectorControls/InspectorRow.h"
#include "Components/InspectorControls/InspectorSlider.h"
#include "Components/InspectorControls/NumberField.h"
#include "Components/InspectorControls/SegmentedPicker.h"
#include "Components/InspectorControls/WheelSafePicker.h"
#include "DesignSystem/DSLabel.h"
#include "Features/CreativeAtelier/PropertiesInspector/EnumTitles.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerRow.h"
#include "Features/CreativeAtelier/PropertiesInspector/SliderBinding.h"
#include "Features/CreativeAtelier/PropertiesInspector/SliderLabel.h"
#include "Platform/Localization.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vantle {

namespace {

// The Font picker names the face each design is drawn in on this machine: the one in the DMG.
QStringList fontTitles() {
    // One title for each design, in the order of allCases. The picker is given int(design) as its
    // selection, so that order must match the enum's values, counted from 0.
    QStringList titles;
    for (const FontDesignOption design : allCases<FontDesignOption>())
        titles << TextLayerFont::family(design);
    return titles;
}

QList<SegmentedPicker::Segment> alignmentSegments() {
    // Indexed by the enum's value, so the values must stay within 0 to 2 and a new alignment needs
    // a symbol here too. The segments themselves follow allCases: the two orders must agree, or a
    // segment would set another alignment than the one it shows.
    const char* const symbols[] = {"text.alignleft", "text.aligncenter", "text.alignright"};
    QList<SegmentedPicker::Segment> segments;
    for (const HorizontalAlignmentOption option : allCases<HorizontalAlignmentOption>())
        segments.append({title(option), QString::fromLatin1(symbols[int(option)])});
    return segments;
}

} // namespace

// Each control takes its value from `style` as it is made, and no row depends on another field, so
// there is no closing call to showValues here.
TextLayerSection::TextLayerSection(const LayerEdits& edits, platform::UserDefaults& defaults,
                                   const TextStyle& style, QWidget* parent)
    : InspectorSection(localized("Text"), defaults, nullptr, parent), m_edits(edits),
      m_text(new GrowingTextField(style.text)),
      m_font(new WheelSafePicker(fontTitles(), int(style.design), 130, localized("Font"))),
      m_weight(
          new WheelSafePicker(enumTitles<FontWeightOption>(), int(style.weight), 130, localized("Weight"))),
      m_size(new NumberField(style.size, localized("pt"), 6, 200, 58)),
      m_color(new ColorWell(style.color, true)),
      m_alignment(new SegmentedPicker(alignmentSegments(), int(style.alignment), 110)),
      m_tracking(new InspectorSlider(style.letterSpacing, -2, 10, 0.1, &SliderLabel::oneDecimal)) {
    // The text and its hint stand in no row.
    auto* textColumn = new QWidget;
    auto* column = new QVBoxLayout(textColumn);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    m_text->setAccessibleName(localized("Text"));
    column->addWidget(m_text);
    // The placeholders are plain text to this section: the field's handler stores them in the
    // style as typed, and nothing here replaces them.
    auto* hint = new DSLabel(localized("Use {appName} and {version} to insert the app’s values."),
                             DS::FontToken::caption, DS::ColorToken::tertiaryText);
    hint->setWordWrap(true);
    column->addWidget(hint);
    addRow(textColumn);

    m_size->lineEdit()->setAccessibleName(localized("Size"));
    m_color->well()->setAccessibleName(localized("Text Color"));
    m_alignment->setAccessibleName(localized("Alignment"));
    m_tracking->slider()->setAccessibleName(localized("Tracking"));
    addRow(layerRow(localized("Font"), QStringLiteral("textformat"), m_font));
    addRow(layerRow(localized("Weight"), QStringLiteral("bold"), m_weight));
    addRow(layerRow(localized("Size"), QStringLiteral("textformat.size"), m_size));
    addRow(layerRow(localized("Color"), QStringLiteral("paintpalette"), m_color));
    addRow(layerRow(localized("Alignment"), QStringLiteral("text.aligncenter"), m_alignment));
    addRow(layerRow(localized("Tracking"), QStringLiteral("character"), m_tracking));

    connect(m_text, &GrowingTextField::edited, this, [this](const QString& text) {
        // The text goes into the style unchanged, empty or not. It is held by reference, so the
        // change relies on being run before setText returns.
        m_edits.setText("Edit Text", true, [&text](TextStyle& s) { s.text = text; });
    });
    connect(m_font, &WheelSafePicker::chosen, this, [this](int index) {
        // The index is the enum's value, the reverse of the int(style.design) that selects the
        // title in the constructor and in showValues.
        m_edits.setText("Font", false, [index](TextStyle& s) { s.design = FontDesignOption(index); });
    });
    connect(m_weight, &WheelSafePicker::chosen, this, [this](int index) {
        m_edits.setText("Font Weight", false, [index](TextStyle& s) { s.weight = FontWeightOption(index); });
    });
    connect(m_size, &NumberField::committed, this, [this](double size) {
        // Follows `committed`, so the style gets a size only when the field reports one as
        // finished.
        m_edits.setText("Font Size", false, [size](TextStyle& s) { s.size = size; });
    });
    connect(m_color, &ColorWell::changed, this, [this](const RGBAColor& color) {
        m_edits.setText("Text Color", true, [&color](TextStyle& s) { s.color = color; });
    });
    connect(m_alignment, &SegmentedPicker::chosen, this, [this](int index) {
        // The third segment reports index 2, the value whose symbol is "text.alignright".
        m_edits.setText("Text Alignment", false,
                        [index](TextStyle& s) { s.alignment = HorizontalAlignmentOption(index); });
    });
    // The row is labelled "Tracking", but the step is committed as "Letter Spacing", after the
    // field it writes. The slider gets the same `edits` as the other controls, so it writes to the
    // same layer.
    bindSlider(m_tracking, edits, "Letter Spacing", [](double value) {
        return LayerEdits::onText([value](TextStyle& s) { s.letterSpacing = value; });
    });
}

// Sets every control from the style, whichever field changed. A field added to this section needs
// its line here as well as in the constructor, or its control would keep the old value after a
// change made elsewhere, such as an undo.
void TextLayerSection::showValues(const TextStyle& style) {
    m_text->setText(style.text);
    m_font->setSelection(int(style.design));
    m_weight->setSelection(int(style.weight));
    m_size->setValue(style.size);
    m_color->setColor(style.color);
    m_alignment->setSelection(int(style.alignment));
    m_tracking->setValue(style.letterSpacing);
}

} // namespace vantle
