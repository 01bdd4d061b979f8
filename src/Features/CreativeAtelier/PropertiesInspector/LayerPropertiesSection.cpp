#include "Features/CreativeAtelier/PropertiesInspector/LayerPropertiesSection.h"

#include "Components/InspectorControls/CommitSlider.h"
#include "Components/InspectorControls/InspectorRow.h"
#include "Components/InspectorControls/InspectorSlider.h"
#include "Components/InspectorControls/ToggleSwitch.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerRow.h"
#include "Features/CreativeAtelier/PropertiesInspector/SliderBinding.h"
#include "Features/CreativeAtelier/PropertiesInspector/SliderLabel.h"
#include "Platform/Localization.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace vantle {

LayerPropertiesSection::LayerPropertiesSection(const LayerEdits& edits, platform::UserDefaults& defaults,
                                               const DesignLayer& layer, QWidget* parent)
    : InspectorSection(localized("Layer"), defaults, nullptr, parent), m_edits(edits), m_name(new QLineEdit),
      m_opacity(new InspectorSlider(layer.opacity * 100, 0, 100, 1, &SliderLabel::percent)),
      m_visible(new ToggleSwitch(!layer.isHidden)), m_locked(new ToggleSwitch(layer.isLocked)) {
    m_name->setFixedWidth(130);
    m_name->setAccessibleName(localized("Name"));
    m_name->installEventFilter(this);
    m_opacity->slider()->setAccessibleName(localized("Opacity"));
    m_visible->setAccessibleName(localized("Visible"));
    m_locked->setAccessibleName(localized("Locked"));
    addRow(layerRow(localized("Name"), std::nullopt, m_name));
    addRow(layerRow(localized("Opacity"), QStringLiteral("circle.lefthalf.filled"), m_opacity));
    addRow(layerRow(localized("Visible"), QStringLiteral("eye"), m_visible));
    addRow(layerRow(localized("Locked"), QStringLiteral("lock"), m_locked));
    showName(layer.name);

    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) { m_edits.typeName(text); });
    bindSlider(m_opacity, edits, "Layer Opacity",
               [](double value) { return [value](DesignLayer& layer) { layer.opacity = value / 100; }; });
    // One name in both directions.
    connect(m_visible, &ToggleSwitch::switched, this, [this](bool on) {
        m_edits.change("Hide Layer", [on](DesignLayer& layer) { layer.isHidden = !on; });
    });
    connect(m_locked, &ToggleSwitch::switched, this, [this](bool on) {
        m_edits.change("Lock Layer", [on](DesignLayer& layer) { layer.isLocked = on; });
    });
}

void LayerPropertiesSection::showValues(const DesignLayer& layer) {
    showName(layer.name);
    m_opacity->setValue(layer.opacity * 100);
    m_visible->setOn(!layer.isHidden);
    m_locked->setOn(layer.isLocked);
}

void LayerPropertiesSection::showName(const QString& name) {
    // Typing stores the field's text, so only a rename made elsewhere or an undo differs.
    if (m_name->text() == name)
        return;
    // Showing the stored name is no rename: an undo shown here would otherwise record a step.
    const QSignalBlocker quiet(m_name);
    m_name->setText(name);
    m_name->setCursorPosition(0); // a long name shows its beginning
}

bool LayerPropertiesSection::eventFilter(QObject* watched, QEvent* event) {
    // Left by the user, a long name shows its beginning again, as it reads in the layer list. A
    // popup (the field's own context menu) takes the focus only for a moment.
    if (watched == m_name && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        m_name->setCursorPosition(0);
    return InspectorSection::eventFilter(watched, event);
}

} // namespace vantle
