#pragma once

#include "Models/DMGProject.h"

#include <QWidget>
#include <functional>

class QLineEdit;

namespace vantle {

class ColorWell;
class DSButton;
class DSLabel;
class DesignThumbnail;
class InspectorSlider;
class NumberField;
class QuickCreateState;
class WheelSafePicker;

// Quick Create's "Configure" step: a form of the names, the window and icon sizes, the
// background and the arrangement of the two Finder items, beside a live preview of the design.
// Every control writes the wizard's own project at once: no undo step, no document.
class QuickCreateConfigureStep : public QWidget {
    Q_OBJECT

public:
    // `openInAtelier` opens a new untitled document window holding the design it is given.
    QuickCreateConfigureStep(QuickCreateState& state, std::function<void(const DMGProject&)> openInAtelier,
                             QWidget* parent = nullptr);

    static constexpr int kFormWidth = 420;
    static constexpr int kNumberFieldWidth = 58;

    // "Open in Creative Atelier": a copy of the wizard's design in a new document window.
    void openInAtelier();
    // Commits the numbers typed but not yet committed, before the wizard moves on or opens the design.
    void commitPending();

    // The controls, for tests and the accessibility suite.
    QLineEdit* fileNameField() const { return m_fileName; }
    DSLabel* resultText() const { return m_result; }
    QLineEdit* volumeNameField() const { return m_volumeName; }
    NumberField* widthField() const { return m_width; }
    NumberField* heightField() const { return m_height; }
    InspectorSlider* iconSizeSlider() const { return m_iconSize; }
    WheelSafePicker* presetPicker() const { return m_preset; }
    ColorWell* colorWell() const { return m_color; }
    WheelSafePicker* arrangementPicker() const { return m_arrangement; }
    NumberField* appXField() const { return m_appX; }
    NumberField* appYField() const { return m_appY; }
    NumberField* applicationsXField() const { return m_applicationsX; }
    NumberField* applicationsYField() const { return m_applicationsY; }
    DesignThumbnail* thumbnail() const { return m_thumbnail; }
    DSButton* openInAtelierButton() const { return m_openInAtelier; }

private:
    QWidget* makeForm();
    QWidget* makePreview();
    // Writes the wizard's project changed by `edit`; an unchanged project announces nothing.
    void edit(const std::function<void(DMGProject&)>& edit);
    void refresh();

    QuickCreateState& m_state;
    std::function<void(const DMGProject&)> m_openDesign;

    QLineEdit* m_fileName = nullptr;
    DSLabel* m_result = nullptr;
    QLineEdit* m_volumeName = nullptr;
    NumberField* m_width = nullptr;
    NumberField* m_height = nullptr;
    InspectorSlider* m_iconSize = nullptr;
    WheelSafePicker* m_preset = nullptr;
    ColorWell* m_color = nullptr;
    WheelSafePicker* m_arrangement = nullptr;
    NumberField* m_appX = nullptr;
    NumberField* m_appY = nullptr;
    NumberField* m_applicationsX = nullptr;
    NumberField* m_applicationsY = nullptr;
    DesignThumbnail* m_thumbnail = nullptr;
    DSButton* m_openInAtelier = nullptr;
};

} // namespace vantle
