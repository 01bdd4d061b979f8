/*
 * Builds the column of window settings and keeps it in step with the project. Data runs in a
 * circle: a control's signal hands an edit to the editor, the editor's projectChanged signal runs
 * refresh(), and refresh() puts the project's values back into the controls. The project is thus
 * the one source of what is shown. The volume name takes the editor's coalescing path, because its
 * signal fires for every letter.
 */
#include "Features/CreativeAtelier/PropertiesInspector/WindowInspector.h"

#include "Components/InspectorControls/InspectorRow.h"
#include "Components/InspectorControls/InspectorSection.h"
#include "Components/InspectorControls/InspectorSlider.h"
#include "Components/InspectorControls/InspectorStepper.h"
#include "Components/InspectorControls/NumberField.h"
#include "Components/InspectorControls/ToggleSwitch.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "Features/CreativeAtelier/PropertiesInspector/IconSizeSlider.h"
#include "Features/CreativeAtelier/PropertiesInspector/InspectorBinding.h"
#include "Features/CreativeAtelier/PropertiesInspector/InspectorLabelFormat.h"
#include "Features/CreativeAtelier/PropertiesInspector/LabelledRow.h"
#include "Features/CreativeAtelier/PropertiesInspector/WindowSizePreset.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Platform/Localization.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantle {

namespace {

// One width for the four number fields, so the size and position rows line up.
constexpr int kFieldWidth = 58;

} // namespace

// Sections are added from top to bottom in the order the user sees them. Widgets made without a
// parent get one when they join a layout, so this inspector owns them in the end.
WindowInspector::WindowInspector(const InspectorContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    // These references serve the constructor alone. The handlers below outlive it, so they go
    // through m_context instead.
    ProjectEditor& editor = context.editor;
    const DMGProject& project = editor.project();
    const QString pt = localized("pt");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // The number fields write what they commit; the refresh shows it back.
    const auto numberRow = [this](InspectorSection* section, const QString& label,
                                  const std::optional<QString>& symbol, NumberField* field,
                                  const QString& name, void (*write)(DMGProject&, double)) {
        field->lineEdit()->setAccessibleName(label);
        // The handler holds copies of the name and the function pointer, since it runs long after
        // this helper has returned. As `write` is a plain function pointer, the lambdas passed for
        // it cannot capture anything. They store the value as given, so any limit on it has to
        // come from the field.
        connect(field, &NumberField::committed, this,
                [this, name, write](double value) { change(name, [&](DMGProject& p) { write(p, value); }); });
        section->addRow(labelledRow(label, symbol, field));
    };

    auto* size = new InspectorSection(localized("Size"), context.defaults);
    m_width = new NumberField(project.window.width, pt, 320, 1600, kFieldWidth);
    m_height = new NumberField(project.window.height, pt, 200, 1000, kFieldWidth);
    // A typed width or height changes the window alone. The Finder items keep their centres,
    // whereas a preset scales them too.
    numberRow(size, localized("Width"), QStringLiteral("arrow.left.and.right"), m_width,
              localized("Resize Window"), [](DMGProject& p, double v) { p.window.width = v; });
    numberRow(size, localized("Height"), QStringLiteral("arrow.up.and.down"), m_height,
              localized("Resize Window"), [](DMGProject& p, double v) { p.window.height = v; });
    m_presets = new QToolButton;
    m_presets->setText(localized("Choose"));
    m_presets->setAccessibleName(localized("Preset"));
    // A press opens the menu at once, as the button has no action of its own. Its text stays
    // "Choose" whatever the size is: refresh() does not touch it.
    m_presets->setPopupMode(QToolButton::InstantPopup);
    // Owned by the button through its parent, because setMenu() takes no ownership.
    auto* menu = new QMenu(m_presets);
    for (const WindowSizePreset& preset : WindowSizePreset::all()) {
        // The size and both item centres change inside one mutation, so they form one step. From
        // 640 × 400 to 800 × 500 both ratios are 1.25, and an item centred at (160, 200) moves to
        // (200, 250).
        connect(menu->addAction(preset.title()), &QAction::triggered, this, [this, preset] {
            change(localized("Resize Window"), [&](DMGProject& p) { preset.apply(p); });
        });
    }
    m_presets->setMenu(menu);
    size->addRow(labelledRow(localized("Preset"), std::nullopt, m_presets));
    column->addWidget(size);

    auto* position = new InspectorSection(localized("Position on Screen"), context.defaults);
    m_originX = new NumberField(project.window.originX, pt, 0, 4000, kFieldWidth);
    m_originY = new NumberField(project.window.originY, pt, 0, 3000, kFieldWidth);
    // Both coordinates share one step name. Just the stored origin changes; the size and the item
    // centres are left as they are.
    numberRow(position, QStringLiteral("X"), std::nullopt, m_originX, localized("Move Window"),
              [](DMGProject& p, double v) { p.window.originX = v; });
    numberRow(position, QStringLiteral("Y"), std::nullopt, m_originY, localized("Move Window"),
              [](DMGProject& p, double v) { p.window.originY = v; });
    column->addWidget(position);

    auto* iconView = new InspectorSection(localized("Icon View"), context.defaults);
    // makeRow() hands back the slider through its second argument. It has to run before refresh(),
    // which uses m_iconSize without a check. The slider's edits are not connected here: the row is
    // given the editor itself.
    iconView->addRow(IconSizeSlider::makeRow(editor, &m_iconSize));
    m_labelSize = new InspectorStepper(project.window.textSize, 10, 16, 1, &InspectorLabelFormat::pointSize,
                                       localized("Label Size"));
    connect(m_labelSize, &InspectorStepper::stepped, this, [this](double value) {
        change(localized("Label Size"), [value](DMGProject& p) { p.window.textSize = value; });
    });
    iconView->addRow(labelledRow(localized("Label Size"), QStringLiteral("textformat.size"), m_labelSize));
    m_iconPreview = new ToggleSwitch(project.window.showIconPreview);
    m_iconPreview->setAccessibleName(localized("Icon Preview"));
    connect(m_iconPreview, &ToggleSwitch::switched, this, [this](bool on) {
        change(localized("Icon Preview"), [on](DMGProject& p) { p.window.showIconPreview = on; });
    });
    iconView->addRow(labelledRow(localized("Icon Preview"), QStringLiteral("eye"), m_iconPreview));
    column->addWidget(iconView);

    auto* title = new InspectorSection(localized("Title"), context.defaults);
    auto* titleStack = new QWidget;
    auto* titleColumn = new QVBoxLayout(titleStack);
    titleColumn->setContentsMargins(4, 4, 4, 4);
    titleColumn->setSpacing(4);
    titleColumn->addWidget(
        new DSLabel(localized("Volume name"), DS::FontToken::caption, DS::ColorToken::secondaryText));
    // Made empty: the text and the placeholder both arrive with the refresh() that ends the
    // constructor.
    m_volumeName = new QLineEdit;
    m_volumeName->setAccessibleName(localized("Volume name"));
    // textChanged fires for each letter, and also when code sets the text. Edits therefore go to
    // coalesced() rather than change(), which would make a step of every letter, and refresh()
    // fills the field through InspectorBinding rather than with setText().
    connect(m_volumeName, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_context.editor.coalesced(localized("Volume Name"),
                                   [text](DMGProject& p) { p.export_.volumeName = text; });
    });
    titleColumn->addWidget(m_volumeName);
    auto* hint = new DSLabel(localized("Shown in the Finder title bar and on the desktop."),
                             DS::FontToken::caption, DS::ColorToken::tertiaryText);
    // Without wrapping, the whole sentence on one line would set the least width of the column.
    hint->setWordWrap(true);
    titleColumn->addWidget(hint);
    title->addRow(titleStack);
    column->addWidget(title);

    // Held in a local of its own type for setSymbol(), which the QAbstractButton member does not
    // offer.
    auto* editBackground = secondaryButton(localized("Edit Background"));
    editBackground->setSymbol(QStringLiteral("paintbrush"));
    m_editBackground = editBackground;
    // This goes to the workspace, not the editor: it changes what is selected and leaves the
    // project alone.
    connect(m_editBackground, &QAbstractButton::clicked, this,
            [this] { m_context.workspace.setCanvasSelection(CanvasSelection::background()); });
    column->addWidget(m_editBackground);

    // Connected last, when every control that refresh() dereferences exists. The direct call is
    // still needed, since the signal comes only with a later change.
    connect(&editor, &ProjectEditor::projectChanged, this, &WindowInspector::refresh);
    refresh();
}

// Passes a complete edit to the editor under its step name. It updates no control itself; the new
// value comes back through refresh().
void WindowInspector::change(const QString& name, const std::function<void(DMGProject&)>& mutation) {
    m_context.editor.change(name, mutation);
}

// Runs after any project change, including those made by these controls, and fills every field
// without asking what changed. It must only read the project: an edit from here could set off the
// signal that calls it again.
void WindowInspector::refresh() {
    const DMGProject& project = m_context.editor.project();
    const WindowSettings& window = project.window;
    m_width->setValue(window.width);
    m_height->setValue(window.height);
    m_originX->setValue(window.originX);
    m_originY->setValue(window.originY);
    m_iconSize->setValue(window.iconSize);
    m_labelSize->setValue(window.textSize);
    m_iconPreview->setOn(window.showIconPreview);
    InspectorBinding::fill(m_volumeName, project.export_.volumeName);
    // The placeholder shows only while the field is empty. With an app named "Notes" and no volume
    // name, the user sees a dimmed "Notes" while the project still stores an empty name.
    m_volumeName->setPlaceholderText(project.app ? project.app->name : localized("App"));
}

} // namespace vantle
