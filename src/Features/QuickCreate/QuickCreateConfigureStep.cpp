/*
 * Builds the form and live preview for one DMG project and keeps both in step with the shared
 * state. The input controls write through edit(), which changes a copy of the project and hands it
 * back to the state; projectChanged then leads to refresh(), which puts the project's values into
 * the controls and the thumbnail. Selections such as the preset and the arrangement are not stored
 * but worked out from the project each time. Number fields write when they commit, so
 * commitPending() has to run before the project is handed on.
 */
#include "Features/QuickCreate/QuickCreateConfigureStep.h"

#include "Components/DesignThumbnail.h"
#include "Components/FormSection.h"
#include "Components/InspectorControls/ColorWell.h"
#include "Components/InspectorControls/CommitSlider.h"
#include "Components/InspectorControls/InspectorSlider.h"
#include "Components/InspectorControls/NumberField.h"
#include "Components/InspectorControls/WheelSafePicker.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/NumberText.h"
#include "Features/Exporting/ExportNames.h"
#include "Features/QuickCreate/QuickCreateBackground.h"
#include "Features/QuickCreate/QuickCreateLayout.h"
#include "Features/QuickCreate/QuickCreateState.h"
#include "Models/BackgroundPreset.h"
#include "Platform/Localization.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int kSectionSpacing = 20;
constexpr int kPickerWidth = 210;
constexpr int kTextFieldWidth = 240;
constexpr int kIconSliderWidth = 140;
// From 64 to 192 in steps of 8 there are 17 sizes: (192 − 64) / 8 + 1.
constexpr double kSmallestIcon = 64;
constexpr double kLargestIcon = 192;
constexpr double kIconStep = 8;
// Positions far outside any window, so an item can be parked off screen but not lost.
constexpr double kFarthestPosition = 10000;

// Writes the text only when it differs, so a field being typed in keeps its cursor.
void showText(QLineEdit& field, const QString& text) {
    if (field.text() == text)
        return;
    // setText() emits textChanged, which would call edit() and write the project again from within
    // refresh().
    const QSignalBlocker quiet(field);
    field.setText(text);
}

// Places two widgets side by side, with an optional text between them. The returned row becomes
// the parent of both.
QWidget* pair(QWidget* first, QWidget* second, const QString& between = {}) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(first);
    if (!between.isEmpty())
        line->addWidget(new DSLabel(between, DS::FontToken::body, DS::ColorToken::secondaryText));
    line->addWidget(second);
    return row;
}

NumberField* numberField(double minimum, double maximum, const QString& name) {
    // The starting 0 is a placeholder, even where it lies below the minimum: the constructor ends
    // with refresh(), which sets the project's value.
    auto* field =
        new NumberField(0, std::nullopt, minimum, maximum, QuickCreateConfigureStep::kNumberFieldWidth);
    field->lineEdit()->setAccessibleName(name);
    return field;
}

QString iconSizeText(double size) {
    return localized("%1 pt").arg(NumberText::wholePart(size));
}

QStringList presetTitles() {
    // "Custom" comes first, so the preset at index n is entry n + 1. presetEntry() and the
    // picker's handler both count on this offset.
    QStringList titles{localized("Custom")};
    for (const BackgroundPreset& preset : BackgroundPreset::all())
        titles << preset.name;
    return titles;
}

// The picker's entry of a preset id: 0 is "Custom" (the empty id), then the presets in order.
int presetEntry(const QString& id) {
    const QList<BackgroundPreset>& presets = BackgroundPreset::all();
    for (qsizetype index = 0; index < presets.size(); ++index) {
        // The preset at index 2 gives entry 3. An empty id, or one that no preset has, falls
        // through to 0.
        if (!id.isEmpty() && presets[index].id == id)
            return int(index) + 1;
    }
    return 0;
}

} // namespace

QuickCreateConfigureStep::QuickCreateConfigureStep(QuickCreateState& state,
                                                   std::function<void(const DMGProject&)> openInAtelier,
                                                   QWidget* parent)
    : QWidget(parent), m_state(state), m_openDesign(std::move(openInAtelier)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    // makeForm() and makePreview() create the controls that refresh() writes to, so both must run
    // before it.
    row->addWidget(makeForm(), 0, Qt::AlignTop);
    row->addWidget(makePreview(), 1, Qt::AlignTop);

    connect(&m_state, &QuickCreateState::projectChanged, this, &QuickCreateConfigureStep::refresh);
    refresh();
}

// Builds the four sections and connects their controls to edit(). The values given here are
// starting values that refresh() replaces.
QWidget* QuickCreateConfigureStep::makeForm() {
    auto* form = new QWidget;
    form->setFixedWidth(kFormWidth);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSectionSpacing);

    auto* names = new FormSection(localized("Names"));
    m_fileName = new QLineEdit;
    m_fileName->setPlaceholderText(QStringLiteral("{appName}-{version}"));
    m_fileName->setAccessibleName(localized("DMG file name"));
    // Writes at each keystroke, so the "Result" row follows the typing. Capturing the text by
    // reference is fine because edit() calls the function before it returns.
    connect(m_fileName, &QLineEdit::textChanged, this, [this](const QString& text) {
        edit([&text](DMGProject& project) { project.export_.fileName = text; });
    });
    // Not an input: it shows the name that resolvedFileName() makes from the typed one, and can be
    // selected for copying.
    m_result = new DSLabel(QString(), DS::FontToken::body, DS::ColorToken::secondaryText);
    m_result->setMiddleElision(1);
    m_result->setSelectable(true);
    m_result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_volumeName = new QLineEdit;
    m_volumeName->setAccessibleName(localized("Volume name"));
    connect(m_volumeName, &QLineEdit::textChanged, this, [this](const QString& text) {
        edit([&text](DMGProject& project) { project.export_.volumeName = text; });
    });
    for (QLineEdit* field : {m_fileName, m_volumeName})
        field->setFixedWidth(kTextFieldWidth);
    names->addRow(localized("DMG file name"), m_fileName);
    names->addRow(localized("Result"), m_result)->expandControl();
    names->addRow(localized("Volume name"), m_volumeName);
    column->addWidget(names);

    // The size fields set the size alone: the Finder items stay where they are.
    auto* window = new FormSection(localized("Window"));
    m_width = numberField(320, 1600, localized("Width"));
    connect(m_width, &NumberField::committed, this,
            [this](double value) { edit([value](DMGProject& project) { project.window.width = value; }); });
    m_height = numberField(200, 1000, localized("Height"));
    connect(m_height, &NumberField::committed, this,
            [this](double value) { edit([value](DMGProject& project) { project.window.height = value; }); });
    window->addRow(localized("Size"), pair(m_width, m_height, QStringLiteral("×")));
    m_iconSize = new InspectorSlider(kSmallestIcon, kSmallestIcon, kLargestIcon, kIconStep, &iconSizeText);
    m_iconSize->slider()->setFixedWidth(kIconSliderWidth);
    m_iconSize->slider()->setAccessibleName(localized("Icon size"));
    m_iconSize->setValueTextWidth(52); // "192 pt"
    // Each value the slider reports goes straight into the project, so the thumbnail follows
    // through refresh().
    connect(m_iconSize, &InspectorSlider::live, this, [this](double value) {
        edit([value](DMGProject& project) { project.window.iconSize = value; });
    });
    window->addRow(localized("Icon size"), m_iconSize);
    column->addWidget(window);

    auto* background = new FormSection(localized("Background"));
    m_preset = new WheelSafePicker(presetTitles(), 0, kPickerWidth, localized("Preset"));
    connect(m_preset, &WheelSafePicker::chosen, this, [this](int entry) {
        // Entry 3 takes the preset at index 2. For an index out of range value() returns a
        // default-built preset instead of failing.
        const QString id = entry > 0 ? BackgroundPreset::all().value(entry - 1).id : QString();
        edit([&id](DMGProject& project) { QuickCreateBackground::choosePreset(project, id); });
        // "Custom" changes nothing, and the picker goes on showing the preset the fill matches.
        refresh();
    });
    background->addRow(localized("Preset"), m_preset);
    m_color = new ColorWell(RGBAColor::white, false);
    m_color->setAccessibleName(localized("Color"));
    // If the new colour makes the fill differ from all presets, the preset picker changes to
    // "Custom" at the next refresh().
    connect(m_color, &ColorWell::changed, this, [this](const RGBAColor& color) {
        edit([&color](DMGProject& project) { QuickCreateBackground::pickColor(project, color); });
    });
    background->addRow(localized("Color"), m_color);
    column->addWidget(background);

    auto* layout = new FormSection(localized("Layout"));
    m_arrangement =
        new WheelSafePicker(QuickCreateLayout::titles(), 0, kPickerWidth, localized("Arrangement"));
    connect(m_arrangement, &WheelSafePicker::chosen, this, [this](int code) {
        edit([code](DMGProject& project) { QuickCreateLayout::applyLayout(project, code); });
        // The picker shows what layoutPreset() reads from the project, not the entry just chosen.
        // The direct call brings it back in line even if the edit changed nothing.
        refresh();
    });
    layout->addRow(localized("Arrangement"), m_arrangement);
    m_appX = numberField(-kFarthestPosition, kFarthestPosition, localized("App position x"));
    m_appY = numberField(-kFarthestPosition, kFarthestPosition, localized("App position y"));
    m_applicationsX =
        numberField(-kFarthestPosition, kFarthestPosition, localized("Applications position x"));
    m_applicationsY =
        numberField(-kFarthestPosition, kFarthestPosition, localized("Applications position y"));
    // Connects a position field to one coordinate of one item. The pointer to member picks x or y
    // and the flag picks the item: with &CanvasPoint::y and true, a committed 150 ends up in
    // project.appItem.center.y.
    const auto commitsTo = [this](NumberField* field, double CanvasPoint::*coordinate, bool app) {
        connect(field, &NumberField::committed, this, [this, coordinate, app](double value) {
            // Capturing by reference works for this inner function, which edit() runs at once. The
            // outer one lives as long as the connection and so keeps copies.
            edit([&](DMGProject& project) {
                (app ? project.appItem : project.applicationsItem).center.*coordinate = value;
            });
        });
    };
    commitsTo(m_appX, &CanvasPoint::x, true);
    commitsTo(m_appY, &CanvasPoint::y, true);
    commitsTo(m_applicationsX, &CanvasPoint::x, false);
    commitsTo(m_applicationsY, &CanvasPoint::y, false);
    layout->addRow(localized("App position"), pair(m_appX, m_appY));
    layout->addRow(localized("Applications position"), pair(m_applicationsX, m_applicationsY));
    column->addWidget(layout);
    column->addStretch(1);
    return form;
}

QWidget* QuickCreateConfigureStep::makePreview() {
    auto* preview = new QWidget;
    auto* column = new QVBoxLayout(preview);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(
        new DSLabel(localized("Preview"), DS::FontToken::headline, DS::ColorToken::primaryText));

    m_thumbnail = new DesignThumbnail(m_state.project(), 10);
    auto* shadow = new QGraphicsDropShadowEffect(m_thumbnail);
    // An alpha of 38 out of 255 is about 15 % black; the offset below moves the shadow 6 down, so
    // it shows mostly under the thumbnail.
    shadow->setColor(QColor(0, 0, 0, 38));
    // The thumbnail takes ownership of the effect set on it below.
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    m_thumbnail->setGraphicsEffect(shadow);
    column->addWidget(m_thumbnail);

    auto* note =
        new DSLabel(localized("Open in Creative Atelier for text, arrows, images and pixel-exact placement."),
                    DS::FontToken::caption, DS::ColorToken::secondaryText);
    note->setWordWrap(true);
    column->addWidget(note);
    m_openInAtelier = secondaryButton(localized("Open in Creative Atelier"));
    connect(m_openInAtelier, &QPushButton::clicked, this, &QuickCreateConfigureStep::openInAtelier);
    column->addWidget(m_openInAtelier, 0, Qt::AlignLeft);
    column->addStretch(1);
    return preview;
}

// Makes the six number fields hand over what is typed but not yet committed. The text fields are
// left out because they write at each change.
void QuickCreateConfigureStep::commitPending() {
    for (NumberField* field : {m_width, m_height, m_appX, m_appY, m_applicationsX, m_applicationsY})
        field->commitPending();
}

void QuickCreateConfigureStep::openInAtelier() {
    // Must come before the project is read below, or a number still being typed would be missing
    // from the design that is handed over.
    commitPending();
    if (m_openDesign)
        m_openDesign(m_state.project());
}

// The one way this step writes to the project. It starts from the state's current project each
// time, so a change to one value keeps what the other controls have set, and listeners learn of it
// through setProject().
void QuickCreateConfigureStep::edit(const std::function<void(DMGProject&)>& edit) {
    DMGProject project = m_state.project();
    // This calls the parameter, which hides the method of the same name, so there is no recursion.
    edit(project);
    m_state.setProject(project);
}

// Runs after each projectChanged, at the end of construction and after a choice in either picker.
// It may run while the user is typing, which is why the text fields go through showText().
void QuickCreateConfigureStep::refresh() {
    const DMGProject& project = m_state.project();
    showText(*m_fileName, project.export_.fileName);
    m_result->setFullText(project.resolvedFileName());
    showText(*m_volumeName, project.export_.volumeName);
    // Seen while the volume name is empty. It is worked out from the project, so it is renewed
    // here along with the values.
    m_volumeName->setPlaceholderText(ExportNames::volumePlaceholder(project));
    m_width->setValue(project.window.width);
    m_height->setValue(project.window.height);
    m_iconSize->setValue(project.window.iconSize);
    // The fill decides the entry: if it equals the preset at index 0 the picker shows entry 1, and
    // if it equals none it shows "Custom".
    m_preset->setSelection(presetEntry(QuickCreateBackground::presetID(project.background.fill)));
    m_color->setColor(QuickCreateBackground::firstColor(project.background.fill));
    m_arrangement->setSelection(QuickCreateLayout::layoutPreset(project));
    m_appX->setValue(project.appItem.center.x);
    m_appY->setValue(project.appItem.center.y);
    m_applicationsX->setValue(project.applicationsItem.center.x);
    m_applicationsY->setValue(project.applicationsItem.center.y);
    m_thumbnail->setProject(project);
}

} // namespace vantle
