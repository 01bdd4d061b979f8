/*
 * Keeps two copies of the project, the current one and the one it is measured against, and derives
 * the modified state by comparing them after each replacement or save. Opening and saving turn
 * package errors into messages that name the document. An untitled document holds a number from a
 * process-wide set and gives it back when it gets a file or is destroyed.
 */
#include "Features/Editing/Document.h"

#include "Features/Editing/DocumentError.h"
#include "Persistence/ProjectDocument.h"
#include "Platform/Error.h"
#include "Platform/Localization.h"

#include <QFileInfo>
#include <QSet>
#include <QUuid>

namespace vantle {

namespace {

// The numbers of the untitled documents now open. A new one takes the lowest free number, so
// "Untitled" comes back once no other untitled document holds it.
QSet<int>& untitledNumbersInUse() {
    static QSet<int> numbers;
    return numbers;
}

// With 1 and 3 in use, the next document gets 2.
int takeUntitledNumber() {
    QSet<int>& inUse = untitledNumbersInUse();
    int number = 1;
    while (inUse.contains(number))
        ++number;
    inUse.insert(number);
    return number;
}

// The match ignores case, so a name already ending in the extension in capitals does not get it
// twice.
QString withPackageExtension(const QString& path) {
    const QString suffix = QLatin1Char('.') + ProjectDocument::kFileExtension;
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

// Only the last extension goes: "My.App.vantle" gives "My.App".
QString packageName(const QString& path) {
    return QFileInfo(path).completeBaseName();
}

// The reason is appended after the replacement, so a "%@" inside it stays as it is.
DocumentError failure(const char* what, const QString& name, const QString& reason) {
    return DocumentError(localized(what).replace(QStringLiteral("%@"), name) + QLatin1Char(' ') + reason);
}

} // namespace

// Members are initialized in the order they are declared, m_project before m_savedProject, so the
// copy is made before the parameter is moved from.
Document::Document(DMGProject project, QObject* parent)
    : QObject(parent), m_project(project), m_savedProject(std::move(project)),
      m_recoveryID(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_untitledNumber(takeUntitledNumber()) {}

Document::Document(DMGProject project, QString filePath)
    : m_project(project), m_savedProject(std::move(project)), m_filePath(std::move(filePath)),
      m_recoveryID(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

Document::~Document() {
    releaseUntitledNumber();
}

std::unique_ptr<Document> Document::open(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const auto openFailure = [&](const QString& reason) {
        return failure("The document \u201C%@\u201D could not be opened.", packageName(absolute), reason);
    };
    try {
        return std::unique_ptr<Document>(new Document(ProjectDocument::read(absolute), absolute));
    } catch (const Error& error) {
        throw openFailure(error.message());
    }
}

std::unique_ptr<Document> Document::recovered(const DMGProject& project,
                                              const std::optional<QString>& filePath,
                                              const QString& recoveryID) {
    std::unique_ptr<Document> document;
    if (filePath) {
        const QString absolute = QFileInfo(*filePath).absoluteFilePath();
        DMGProject saved;
        try {
            saved = ProjectDocument::read(absolute);
        } catch (const Error&) {
            // Gone or unreadable: the next save writes the package anew.
        }
        // The package as it is on disk becomes the baseline; setProject() below then compares the
        // recovered project with it to set the modified state.
        document.reset(new Document(saved, absolute));
    } else {
        document = std::make_unique<Document>(DMGProject());
    }
    document->m_recoveryID = recoveryID;
    document->setProject(project);
    return document;
}

// A slot on projectChanged() still reads the old isModified(), because the flag is recomputed
// after that signal.
void Document::setProject(const DMGProject& project) {
    m_project = project;
    Q_EMIT projectChanged();
    updateModified();
}

ProjectBinding Document::binding() {
    return ProjectBinding{[this]() -> const DMGProject& { return m_project; },
                          [this](const DMGProject& project) { setProject(project); }};
}

QString Document::displayName() const {
    if (m_filePath)
        return packageName(*m_filePath);
    if (m_untitledNumber <= 1)
        return localized("Untitled");
    return localized("Untitled %lld").replace(QStringLiteral("%lld"), QString::number(m_untitledNumber));
}

void Document::save() {
    if (!m_filePath) {
        throw failure("The document \u201C%@\u201D could not be saved.", displayName(),
                      localized("It has no file yet: choose where to save it."));
    }
    writePackage(*m_filePath);
}

void Document::saveAs(const QString& path) {
    const QString target = QFileInfo(withPackageExtension(path)).absoluteFilePath();
    // Written first: if this throws, the file path and the untitled number are still the old ones.
    // It also means saved() goes out before filePathChanged().
    writePackage(target);
    if (m_filePath == target)
        return;
    releaseUntitledNumber();
    m_filePath = target;
    Q_EMIT filePathChanged();
}

void Document::writePackage(const QString& path) {
    const auto saveFailure = [&](const QString& reason) {
        return failure("The document \u201C%@\u201D could not be saved.", displayName(), reason);
    };
    // The copy makes the new baseline exactly what was written, even if m_project is replaced
    // before the save returns.
    const DMGProject saving = m_project;
    try {
        ProjectDocument::save(saving, path);
    } catch (const Error& error) {
        throw saveFailure(error.message());
    }
    m_savedProject = saving;
    updateModified();
    Q_EMIT saved();
}

void Document::updateModified() {
    const bool modified = !(m_project == m_savedProject);
    if (modified == m_modified)
        return;
    m_modified = modified;
    Q_EMIT modifiedChanged(modified);
}

// Zeroing the number makes a second call harmless. Without it, the destructor of a document saved
// earlier could free a number that another untitled document has taken since.
void Document::releaseUntitledNumber() {
    if (m_untitledNumber != 0)
        untitledNumbersInUse().remove(m_untitledNumber);
    m_untitledNumber = 0;
}

} // namespace vantle
