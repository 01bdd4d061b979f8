#pragma once

#include "Models/DesignTemplate.h"
#include "Persistence/SetAsideFile.h"
#include "Platform/FileSystemError.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace vantle {

// The user's templates: one JSON file per template, named by its id and ".dmgtemplate", in the
// templates folder. The list changes only by reading the folder again. A change that could not
// be written leaves the files as they were and returns the error for the caller to show. Main
// thread only.
class TemplateLibrary : public QObject {
    Q_OBJECT

public:
    static inline const QString kFileExtension = QStringLiteral("dmgtemplate");

    // Reads the folder at once.
    explicit TemplateLibrary(QString folder, QObject* parent = nullptr);

    // Newest first; templates made in the same second keep the folder's order.
    const QList<DesignTemplate>& userTemplates() const { return m_userTemplates; }

    // Reads every ".dmgtemplate" file of the folder again; a file that cannot be read or
    // decoded is skipped and left where it is, and noted once (fileSetAside()). Folders are
    // passed over.
    void reload();
    // Every template file found unreadable so far, each once, in the order found.
    const QList<SetAsideFile>& setAsideFiles() const { return m_setAside; }

    // The built-in or user template with this id; a built-in wins over a user template that
    // carries its id.
    std::optional<DesignTemplate> findTemplate(const std::optional<QString>& id) const;

    // Writes the template as a user template, replacing a file of its id only once the new one
    // is whole, then reloads.
    [[nodiscard]] std::optional<FileSystemError> save(const DesignTemplate& designTemplate);
    // The new name is taken as given; the template keeps its place. An unknown id changes
    // nothing.
    [[nodiscard]] std::optional<FileSystemError> rename(const QString& id, const QString& name);
    // Moves the template's file to the trash and reloads; the error says why the trash refused.
    [[nodiscard]] std::optional<FileSystemError> remove(const QString& id);

Q_SIGNALS:
    void userTemplatesChanged();
    // A template file was found unreadable for the first time while the library reloaded.
    void fileSetAside(const vantle::SetAsideFile& file);

private:
    // The file of a template id, or empty when the id could name a place outside the folder.
    QString fileFor(const QString& id) const;

    // A file in the way of a save that is no readable template may be all that is left of
    // one: it is moved aside first. False when it could not be moved.
    static bool keepAsideUnlessTemplate(const QString& file);
    // Notes a file that could not be read, once.
    void noteUnreadable(const QString& file);

    const QString m_folder;
    QList<DesignTemplate> m_userTemplates;
    QList<SetAsideFile> m_setAside;
};

} // namespace vantle
