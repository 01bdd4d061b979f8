/*
 * Builds its three sections once, in the constructor, and afterwards only refills the controls. A
 * user's click or pick passes through edit(), which reads the settings from the binding, changes
 * one field of the copy, writes it back and calls refresh(). refresh() takes the values from the
 * binding and the visibility, enabled state and derived texts from ExportOptionsLayout. A form
 * made by forProject() is also refilled whenever the editor reports a change. The section builders
 * must run before setFileName() and refresh(), which use their controls without checking for null.
 */
#include "Features/ExportOptions/ExportOptionsForm.h"

#include "Components/DestinationFolderDialog.h"
#include "Components/FormSection.h"
#include "Components/InspectorControls/ToggleSwitch.h"
#include "Components/InspectorControls/WheelSafePicker.h"
#include "DesignSystem/Appearance.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/Symbols.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/ExportOptions/ExportOptionsLayout.h"
#include "Platform/Localization.h"
#include "Platform/UserFolders.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int kSectionSpacing = 20;
constexpr QSize kClearButtonSize{18, 18};

// The borderless button that clears the destination: the symbol "xmark.circle.fill" alone, in
// the tertiary colour, darker under the pointer.
class ClearButton : public QAbstractButton {
public:
    explicit ClearButton(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setFixedSize(kClearButtonSize);
        setCursor(Qt::ArrowCursor);
        // Tab reaches the button, but a mouse click leaves the focus where it was.
        setFocusPolicy(Qt::TabFocus);
        // Makes Qt repaint when the pointer enters or leaves; without it the colour picked from
        // underMouse() could go stale.
        setAttribute(Qt::WA_Hover);
        // The colours are looked up on each paint, so a repaint is enough to follow a new
        // appearance.
        connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }

    QSize sizeHint() const override { return kClearButtonSize; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // isDown() also covers a press with the space bar, when the pointer may be elsewhere.
        const bool strong = underMouse() || isDown();
        Symbols::paint(painter, QRectF(rect()).adjusted(2, 2, -2, -2), QStringLiteral("xmark.circle.fill"),
                       strong ? DS::Palette::secondaryText() : DS::Palette::tertiaryText());
        if (hasFocus())
            DS::strokeFocusRing(painter, rect(), height() / 2.0);
    }
};

// The pickers' handlers cast an entry's index straight back to the enumeration, so allCases() has
// to list the values in numeric order from 0.
template <class E> QStringList titles() {
    QStringList list;
    for (const E value : allCases<E>())
        list << title(value);
    return list;
}

// A picker's entry for the value: none (no entry shown) for a value outside the enumeration.
template <class E> int entryOf(E value) {
    // The value doubles as the entry's index: value 2 selects the third title.
    return rowOf(value) ? int(value) : -1;
}

ToggleSwitch* toggleNamed(const QString& name) {
    auto* toggle = new ToggleSwitch(false);
    toggle->setAccessibleName(name);
    return toggle;
}

} // namespace

// `settings.read` must be set, because refresh() calls it before the constructor ends and an empty
// std::function throws. An empty `write` is allowed: edit() checks for it.
ExportOptionsForm::ExportOptionsForm(ExportSettingsBinding settings, const QString& fileName,
                                     QWidget* leading, QWidget* parent)
    : QWidget(parent), m_settings(std::move(settings)), m_chooseFolder(DestinationFolderDialog::choose) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSectionSpacing);
    // Adding the widget to the layout makes it a child of the form, which then deletes it.
    if (leading)
        column->addWidget(leading);
    column->addWidget(makeDestination());
    column->addWidget(makeFormat());
    column->addWidget(makeVerification());
    // Takes the spare height, so the sections stay together at the top.
    column->addStretch(1);
    setFileName(fileName);
    refresh();
}

ExportOptionsForm* ExportOptionsForm::forProject(ProjectEditor& editor, QWidget* leading, QWidget* parent) {
    auto* form = new ExportOptionsForm(ExportSettingsBinding::throughEditor(editor),
                                       editor.project().resolvedFileName(), leading, parent);
    // The form is the connection's context, so the connection ends with it; the captured editor is
    // the sender itself. The file name needs its own update here because refresh() does not touch
    // it.
    connect(&editor, &ProjectEditor::projectChanged, form, [form, &editor] {
        form->setFileName(editor.project().resolvedFileName());
        form->refresh();
    });
    return form;
}

FormSection* ExportOptionsForm::makeDestination() {
    auto* section = new FormSection(localized("Destination"));

    // Gathers the text and both buttons into one widget, since a row takes a single control.
    auto* folder = new QWidget;
    auto* line = new QHBoxLayout(folder);
    line->setContentsMargins(0, 0, 0, 0);
    m_folderText = new DSLabel(QString(), DS::FontToken::body, DS::ColorToken::secondaryText);
    // One line, cut in the middle: a long path keeps its start and the folder's own name.
    m_folderText->setMiddleElision(1);
    // An explicit minimum replaces the label's minimum size hint in the layout, so a long path can
    // shrink to 40 pixels instead of widening the form.
    m_folderText->setMinimumWidth(40);
    line->addWidget(m_folderText, 1);
    m_chooseButton = secondaryButton(localized("Choose…"));
    connect(m_chooseButton, &QAbstractButton::clicked, this, &ExportOptionsForm::chooseFolder);
    line->addWidget(m_chooseButton);
    m_clearFolderButton = new ClearButton;
    m_clearFolderButton->setToolTip(localized("Ask each time"));
    m_clearFolderButton->setAccessibleName(localized("Ask each time"));
    // The refresh in edit() hides this very button during its own click; it is hidden, not
    // deleted, so the signal can finish.
    connect(m_clearFolderButton, &QAbstractButton::clicked, this,
            [this] { edit([](ExportSettings& settings) { settings.destinationPath.reset(); }); });
    line->addWidget(m_clearFolderButton);
    section->addRow(localized("Folder"), folder)->expandControl();

    m_fileNameText = new DSLabel(QString(), DS::FontToken::body, DS::ColorToken::secondaryText);
    m_fileNameText->setMiddleElision(1);
    m_fileNameText->setSelectable(true);
    m_fileNameText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    section->addRow(localized("File name"), m_fileNameText);
    return section;
}

FormSection* ExportOptionsForm::makeFormat() {
    auto* section = new FormSection(localized("Format"));

    // Starts with no entry selected; the constructor's refresh() sets the real one.
    m_imageFormatPicker =
        new WheelSafePicker(titles<ImageFormatOption>(), -1, kPickerWidth, localized("Image format"));
    connect(m_imageFormatPicker, &WheelSafePicker::chosen, this, [this](int index) {
        edit([index](ExportSettings& settings) { settings.imageFormat = ImageFormatOption(index); });
    });
    section->addRow(localized("Image format"), m_imageFormatPicker);

    m_compressionPicker =
        new WheelSafePicker(titles<CompressionFormat>(), -1, kPickerWidth, localized("Compression"));
    connect(m_compressionPicker, &WheelSafePicker::chosen, this, [this](int index) {
        edit([index](ExportSettings& settings) { settings.compression = CompressionFormat(index); });
    });
    // The row is kept so that refresh() can hide the picker and the detail line below it together.
    m_compressionRow = section->addRow(localized("Compression"), m_compressionPicker);
    m_compressionDetail = new DSLabel(QString(), DS::FontToken::caption, DS::ColorToken::secondaryText);
    m_compressionDetail->setWordWrap(true);
    m_compressionRow->addBelow(m_compressionDetail);

    const QString appIcon = localized("Use the app’s icon for the volume");
    m_appIconSwitch = toggleNamed(appIcon);
    connect(m_appIconSwitch, &ToggleSwitch::switched, this,
            [this](bool on) { edit([on](ExportSettings& settings) { settings.useAppIconForVolume = on; }); });
    section->addRow(appIcon, m_appIconSwitch);
    return section;
}

FormSection* ExportOptionsForm::makeVerification() {
    auto* section = new FormSection(localized("Verification"));

    const QString verify = localized("Verify checksum after export");
    m_verifyChecksumSwitch = toggleNamed(verify);
    connect(m_verifyChecksumSwitch, &ToggleSwitch::switched, this,
            [this](bool on) { edit([on](ExportSettings& settings) { settings.verifyChecksum = on; }); });
    // Kept, unlike the mount test's row, because the image format decides whether it takes input.
    m_verifyChecksumRow = section->addRow(verify, m_verifyChecksumSwitch);

    const QString mountTest = localized("Mount test (open the DMG and check its contents)");
    m_mountTestSwitch = toggleNamed(mountTest);
    connect(m_mountTestSwitch, &ToggleSwitch::switched, this,
            [this](bool on) { edit([on](ExportSettings& settings) { settings.mountTest = on; }); });
    section->addRow(mountTest, m_mountTestSwitch);
    return section;
}

// Reads the settings once, so the controls and the layout describe the same state. The setters
// used here must not emit `chosen` or `switched`: their handlers call edit(), which would write
// and then come back here.
void ExportOptionsForm::refresh() {
    const ExportSettings settings = m_settings.read();
    const ExportOptionsLayout layout = ExportOptionsLayout::of(settings, platform::UserFolders::home());

    m_folderText->setFullText(layout.folderText);
    m_clearFolderButton->setVisible(layout.clearFolderShown);

    m_imageFormatPicker->setSelection(entryOf(settings.imageFormat));
    // Set even while the row is hidden, so the picker already shows the kept compression when the
    // row returns.
    m_compressionPicker->setSelection(entryOf(settings.compression));
    m_compressionDetail->setFullText(layout.compressionDetail);
    m_compressionRow->setVisible(layout.compressionShown);

    m_appIconSwitch->setOn(settings.useAppIconForVolume);
    m_verifyChecksumSwitch->setOn(settings.verifyChecksum);
    m_verifyChecksumRow->setEnabled(layout.verifyChecksumEnabled);
    m_mountTestSwitch->setOn(settings.mountTest);
}

void ExportOptionsForm::setFileName(const QString& fileName) {
    m_fileNameText->setFullText(fileName);
}

// An empty chooser turns chooseFolder() into a no-op.
void ExportOptionsForm::setFolderChooser(FolderChooser chooser) {
    m_chooseFolder = std::move(chooser);
}

void ExportOptionsForm::chooseFolder() {
    if (!m_chooseFolder)
        return;
    // The dialog gets the top-level window as its parent. Cancelling, or an empty answer, returns
    // before edit(), so nothing is written.
    const std::optional<QString> chosen = m_chooseFolder(window(), m_settings.read().destinationPath);
    if (!chosen || chosen->isEmpty())
        return;
    const QString folder = *chosen;
    // edit() reads the settings again after the dialog has closed, so changes made to other fields
    // meanwhile are kept. Capturing `folder` by reference works because edit() runs the change
    // before it returns.
    edit([&folder](ExportSettings& settings) { settings.destinationPath = folder; });
}

// Starts from a fresh copy, so a write differs from the current settings only in what `change`
// touches: switching the mount test writes the compression back as just read. Without a `write`
// the change is dropped and the refresh puts the control back.
void ExportOptionsForm::edit(const std::function<void(ExportSettings&)>& change) {
    ExportSettings settings = m_settings.read();
    change(settings);
    if (m_settings.write)
        m_settings.write(settings);
    // Shows what the binding holds now, also when the write was refused.
    refresh();
}

} // namespace vantle
