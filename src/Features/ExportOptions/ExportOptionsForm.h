#pragma once

#include "Features/ExportOptions/ExportSettingsBinding.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;

namespace vantle {

class DSButton;
class DSLabel;
class FormRow;
class FormSection;
class ProjectEditor;
class ToggleSwitch;
class WheelSafePicker;

// The form in which a user sets where and how a project's DMG is built: the destination folder,
// the kind of image and its compression, the volume icon and the two checks after the build.
// It keeps no settings of its own: it shows what its binding reads, and each change the user
// makes is one write through the binding, after which it shows what the binding reads again.
// Filling the controls writes nothing. The Export page binds it to the open project through the
// project editor and puts its Names section first; Quick Create binds it to its own project.
class ExportOptionsForm : public QWidget {
    Q_OBJECT

public:
    // Asks the user for a destination folder, given the one set now; none when cancelled.
    using FolderChooser =
        std::function<std::optional<QString>(QWidget* parent, const std::optional<QString>& current)>;

    // `leading` (may be null) becomes the form's first section. The folder chooser is the
    // application's dialog (DestinationFolderDialog) until setFolderChooser().
    ExportOptionsForm(ExportSettingsBinding settings, const QString& fileName, QWidget* leading = nullptr,
                      QWidget* parent = nullptr);

    // The form of the editor's project as the Export page shows it: every change one undo step
    // named "Export Settings", the project's output file name, and both followed on every change
    // of the project (undo included).
    static ExportOptionsForm* forProject(ProjectEditor& editor, QWidget* leading = nullptr,
                                         QWidget* parent = nullptr);

    // Shows what the binding reads now; call it whenever what it reads may have changed.
    void refresh();
    // The output file name shown read-only in the "File name" row.
    void setFileName(const QString& fileName);
    void setFolderChooser(FolderChooser chooser);

    // What "Choose…" does.
    void chooseFolder();

    // The controls, for tests and the accessibility suite.
    DSLabel* folderText() const { return m_folderText; }
    DSButton* chooseButton() const { return m_chooseButton; }
    QAbstractButton* clearFolderButton() const { return m_clearFolderButton; }
    DSLabel* fileNameText() const { return m_fileNameText; }
    WheelSafePicker* imageFormatPicker() const { return m_imageFormatPicker; }
    FormRow* compressionRow() const { return m_compressionRow; }
    WheelSafePicker* compressionPicker() const { return m_compressionPicker; }
    DSLabel* compressionDetail() const { return m_compressionDetail; }
    ToggleSwitch* appIconSwitch() const { return m_appIconSwitch; }
    FormRow* verifyChecksumRow() const { return m_verifyChecksumRow; }
    ToggleSwitch* verifyChecksumSwitch() const { return m_verifyChecksumSwitch; }
    ToggleSwitch* mountTestSwitch() const { return m_mountTestSwitch; }

    static constexpr int kPickerWidth = 210;

private:
    // One user change: the settings as read now, changed by `edit`, written through the binding.
    void edit(const std::function<void(ExportSettings&)>& edit);
    FormSection* makeDestination();
    FormSection* makeFormat();
    FormSection* makeVerification();

    ExportSettingsBinding m_settings;
    FolderChooser m_chooseFolder;

    DSLabel* m_folderText = nullptr;
    DSButton* m_chooseButton = nullptr;
    QAbstractButton* m_clearFolderButton = nullptr;
    DSLabel* m_fileNameText = nullptr;
    WheelSafePicker* m_imageFormatPicker = nullptr;
    FormRow* m_compressionRow = nullptr;
    WheelSafePicker* m_compressionPicker = nullptr;
    DSLabel* m_compressionDetail = nullptr;
    ToggleSwitch* m_appIconSwitch = nullptr;
    FormRow* m_verifyChecksumRow = nullptr;
    ToggleSwitch* m_verifyChecksumSwitch = nullptr;
    ToggleSwitch* m_mountTestSwitch = nullptr;
};

} // namespace vantle
