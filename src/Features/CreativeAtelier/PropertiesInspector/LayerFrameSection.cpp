/*
 * Lays out the number fields, the rotation slider and the alignment buttons, and connects each to
 * a layer edit. Values flow out through the fields' committed signal, the slider binding and the
 * button clicks, all ending in LayerEdits with an undo name. They flow back through showValues(),
 * which copies the layer's frame and rotation into the controls.
 */
#include "Features/CreativeAtelier/PropertiesInspector/LayerFrameSection.h"

#include "Components/InspectorControls/CommitSlider.h"
#include "Components/InspectorControls/CompactButton.h"
#include "Components/InspectorControls/InspectorRow.h"
#include "Components/InspectorControls/InspectorSlider.h"
#include "Components/InspectorControls/NumberField.h"
#include "DesignSystem/DSLabel.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerAlignment.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerRow.h"
#include "Features/CreativeAtelier/PropertiesInspector/SliderBinding.h"
#include "Features/CreativeAtelier/PropertiesInspector/SliderLabel.h"
#include "Features/Editing/ProjectEditor.h"
#include "Platform/Localization.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace vantle {

namespace {

// Limits in points: a position may lie on either side of the origin, while a size starts at 1, so
// a typed 0 becomes 1 and a typed 5000 becomes 4000.
constexpr double kMostPosition = 10000;
constexpr double kMostSize = 4000;
constexpr int kFieldWidth = 50;

// A one-letter label, shown as it is, before its number field; `name` is what a screen reader says.
QWidget* labeled(const QString& letter, const QString& name, NumberField* field) {
    // The layout belongs to `box`, so adding the label and the field makes `box` their parent; the
    // box itself is left for the caller to place.
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    auto* label = new DSLabel(letter, DS::FontToken::caption, DS::ColorToken::secondaryText);
    // One width for all letters keeps the fields of both rows in line.
    label->setFixedWidth(12);
    label->setAlignment(Qt::AlignCenter);
    row->addWidget(label);
    row->addWidget(field);
    // Takes up the spare width, so the field stays next to its letter.
    row->addStretch(1);
    field->lineEdit()->setAccessibleName(name);
    return box;
}

// Equal stretch gives both halves the same width, so X stands above W and Y above H.
QWidget* pair(QWidget* first, QWidget* second) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(first, 1);
    row->addWidget(second, 1);
    return box;
}

} // namespace

// The controls start with the given layer's values before anything is connected, so building the
// section records no edit. They are made without a parent and get one when their rows are put
// together.
LayerFrameSection::LayerFrameSection(const LayerEdits& edits, platform::UserDefaults& defaults,
                                     const DesignLayer& layer, QWidget* parent)
    : InspectorSection(localized("Position & Size"), defaults, nullptr, parent), m_edits(edits),
      m_x(new NumberField(layer.frame.x, std::nullopt, -kMostPosition, kMostPosition, kFieldWidth)),
      m_y(new NumberField(layer.frame.y, std::nullopt, -kMostPosition, kMostPosition, kFieldWidth)),
      m_width(new NumberField(layer.frame.width, std::nullopt, 1, kMostSize, kFieldWidth)),
      m_height(new NumberField(layer.frame.height, std::nullopt, 1, kMostSize, kFieldWidth)),
      m_rotation(new InspectorSlider(layer.rotation, -180, 180, 1, &SliderLabel::degrees)) {
    addRow(pair(labeled(QStringLiteral("X"), QStringLiteral("X"), m_x),
                labeled(QStringLiteral("Y"), QStringLiteral("Y"), m_y)));
    addRow(pair(labeled(QStringLiteral("W"), localized("Width"), m_width),
                labeled(QStringLiteral("H"), localized("Height"), m_height)));
    m_rotation->slider()->setAccessibleName(localized("Rotation"));
    addRow(layerRow(localized("Rotation"), QStringLiteral("rotate.right"), m_rotation));

    auto* centerH = new CompactButton(localized("Center H"));
    auto* centerV = new CompactButton(localized("Center V"));
    auto* between = new CompactButton(localized("Between Icons"));
    between->setToolTip(localized("Center between the app and the Applications link"));
    // "Between Icons" goes under the other two: the three side by side need more than the
    // column's 260 points.
    auto* buttons = new QWidget;
    // Two columns hold the buttons, and a third, empty one takes the spare width.
    auto* grid = new QGridLayout(buttons);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    grid->addWidget(centerH, 0, 0);
    grid->addWidget(centerV, 0, 1);
    // Spans both button columns; without the left alignment it would be stretched across them.
    grid->addWidget(between, 1, 0, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    addRow(buttons);

    // A pointer to member lets one helper serve all four fields. The lambda keeps `name` as a bare
    // pointer for as long as the connection lives, so pass string literals only.
    const auto frameField = [this](NumberField* field, const char* name, double CanvasRect::*member) {
        connect(field, &NumberField::committed, this, [this, name, member](double value) {
            m_edits.change(name, [member, value](DesignLayer& layer) { layer.frame.*member = value; });
        });
    };
    // X and Y share one undo name, as do width and height, yet each committed value goes through
    // change() and is a step of its own.
    frameField(m_x, "Move Layer", &CanvasRect::x);
    frameField(m_y, "Move Layer", &CanvasRect::y);
    frameField(m_width, "Resize Layer", &CanvasRect::width);
    frameField(m_height, "Resize Layer", &CanvasRect::height);
    // The outer lambda turns a slider value into a layer change, so a value of 90 yields a change
    // that sets the rotation to 90 on whichever layer it is applied to.
    bindSlider(m_rotation, edits, "Rotate Layer",
               [](double value) { return [value](DesignLayer& layer) { layer.rotation = value; }; });

    // The window and the Finder items are read when the button is pressed.
    connect(centerH, &QAbstractButton::clicked, this, [this] {
        // A copy, so that the mutation doesn't read the editor's project while the editor is
        // changing it.
        const WindowSettings window = m_edits.editor().project().window;
        m_edits.change("Align Layer",
                       [&window](DesignLayer& layer) { LayerAlignment::centerHorizontally(layer, window); });
    });
    connect(centerV, &QAbstractButton::clicked, this, [this] {
        const WindowSettings window = m_edits.editor().project().window;
        m_edits.change("Align Layer",
                       [&window](DesignLayer& layer) { LayerAlignment::centerVertically(layer, window); });
    });
    connect(between, &QAbstractButton::clicked, this, [this] {
        const DMGProject& project = m_edits.editor().project();
        // Both centres are copied before the edit starts, for the same reason; the `project`
        // reference is not used inside the mutation.
        const CanvasPoint app = project.appItem.center;
        const CanvasPoint applications = project.applicationsItem.center;
        m_edits.change("Align Layer", [&](DesignLayer& layer) {
            LayerAlignment::centerBetweenIcons(layer, app, applications);
        });
    });
}

// Expects the layer as the project holds it now. LayerInspector::refresh() calls this on every
// project change, including those that this section's own edits cause.
void LayerFrameSection::showValues(const DesignLayer& layer) {
    m_x->setValue(layer.frame.x);
    m_y->setValue(layer.frame.y);
    m_width->setValue(layer.frame.width);
    m_height->setValue(layer.frame.height);
    m_rotation->setValue(layer.rotation);
}

} // namespace vantle
