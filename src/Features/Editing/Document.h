#pragma once

#include "Features/Editing/ProjectBinding.h"
#include "Models/DMGProject.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace vantle {

// One open project package: its project, its file (none until the first save), its name in the
// window title, and whether it holds changes the file lacks. Modified means "the project differs
// from the one last saved or opened", by value: undoing back to the saved design makes it clean
// again, and a last-export record written outside undo makes it modified, which an undo
// stack's clean index could tell neither of. Main thread only.
class Document : public QObject {
    Q_OBJECT

public:
    // A new untitled document holding the project, not modified until it changes.
    explicit Document(DMGProject project, QObject* parent = nullptr);
    ~Document() override;

    // The document of the package at `path`. Throws DocumentError naming the file and the reason.
    static std::unique_ptr<Document> open(const QString& path);
    // The document a recovery copy brings back: `project` with the changes that were not saved,
    // against the package at `filePath` as it is now (none: untitled; a package gone or
    // unreadable counts as nothing saved), so it comes back modified. It keeps the copy's id.
    static std::unique_ptr<Document>
    recovered(const DMGProject& project, const std::optional<QString>& filePath, const QString& recoveryID);

    const DMGProject& project() const { return m_project; }
    void setProject(const DMGProject& project);
    // Reads and writes this document's project; valid while the document lives.
    ProjectBinding binding();

    // The package's absolute path; none while the document is untitled.
    const std::optional<QString>& filePath() const { return m_filePath; }
    // The package's name without its extension, or "Untitled", "Untitled 2" … while untitled.
    QString displayName() const;
    bool isModified() const { return m_modified; }
    // Names the recovery copy of this document's unsaved changes, should one be written.
    const QString& recoveryID() const { return m_recoveryID; }

    // Writes the package to its file. The previous package stays whole until the new one is
    // complete; a failure leaves the document modified. Throws DocumentError, also for an
    // untitled document, which only saveAs() can save.
    void save();
    // Writes the package to `path` (".vantle" added when missing) and makes it the document's
    // file. On failure the document keeps its file and its modified state. Throws DocumentError.
    void saveAs(const QString& path);

Q_SIGNALS:
    void projectChanged();
    void modifiedChanged(bool modified);
    // The file and with it the display name.
    void filePathChanged();
    // The package was written: the file holds the project as it is now.
    void saved();

private:
    Document(DMGProject project, QString filePath);
    void writePackage(const QString& path);
    void updateModified();
    void releaseUntitledNumber();

    DMGProject m_project;
    DMGProject m_savedProject;
    std::optional<QString> m_filePath;
    QString m_recoveryID;
    int m_untitledNumber = 0; // 0 once the document has a file
    bool m_modified = false;
};

} // namespace vantle
