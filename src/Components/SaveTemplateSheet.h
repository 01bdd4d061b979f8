#pragma once

#include "Models/DMGProject.h"
#include "Models/DesignTemplate.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;

namespace vantle {

class DSButton;
class DSLabel;
class TemplateLibrary;

// "Save Design as Template": a window-modal sheet with a picture of the design, its name (first
// "<project name> Style") and a description. "Save" is enabled while the name holds more than
// blanks and tabs; it makes a user template of the design and writes it to the library. When the
// template cannot be written the sheet stays open and says so, keeping what the user typed.
class SaveTemplateSheet : public QDialog {
    Q_OBJECT

public:
    // Writes a template; returns an error message when it could not be written.
    using Saver = std::function<std::optional<QString>(const DesignTemplate&)>;

    SaveTemplateSheet(const DMGProject& project, TemplateLibrary& library, QWidget* parent = nullptr);

    void setSaver(Saver saver) { m_saver = std::move(saver); }
    // Saving through the library, with its reason when the file could not be written.
    static Saver librarySaver(TemplateLibrary& library);

    // The name as saved: blanks and tabs removed from both ends (line breaks count as text).
    static QString trimmedName(const QString& name);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* descriptionField() const { return m_summary; }
    DSButton* saveButton() const { return m_save; }
    DSButton* cancelButton() const { return m_cancel; }
    QString errorText() const;

    // Makes the template and writes it; closes the sheet only when it was written.
    void save();

private:
    void updateSaveEnabled();

    DMGProject m_project;
    Saver m_saver;
    QLineEdit* m_name;
    QLineEdit* m_summary;
    DSLabel* m_error;
    DSButton* m_cancel;
    DSButton* m_save;
};

} // namespace vantle
