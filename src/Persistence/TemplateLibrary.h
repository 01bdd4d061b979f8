#pragma once

#include "Models/DesignTemplate.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace vantle {

// The user's templates: one JSON file per template, named by its id and ".dmgtemplate", in the
// templates folder. The list changes only by reading the folder again. Main thread only.
class TemplateLibrary : public QObject {
    Q_OBJECT

public:
    static inline const QString kFileExtension = QStringLiteral("dmgtemplate");

    // Reads the folder at once.
    explicit TemplateLibrary(QString folder, QObject* parent = nullptr);

    // Newest first; templates made in the same second keep the folder's order.
    const QList<DesignTemplate>& userTemplates() const { return m_userTemplates; }

    // Reads every ".dmgtemplate" file of the folder again; a file that cannot be read or
    // decoded is skipped and left where it is.
    void reload();

    // The built-in or user template with this id; a built-in wins over a user template that
    // carries its id.
    std::optional<DesignTemplate> findTemplate(const std::optional<QString>& id) const;

    // Writes the template as a user template, replacing a file of its id, then reloads.
    void save(const DesignTemplate& designTemplate);
    // The new name is taken as given; the template keeps its place.
    void rename(const QString& id, const QString& name);
    // Moves the template's file to the trash and reloads.
    void remove(const QString& id);

Q_SIGNALS:
    void userTemplatesChanged();

private:
    // The file of a template id, or empty when the id could name a place outside the folder.
    QString fileFor(const QString& id) const;

    // A file in the way of a save that is no readable template may be all that is left of
    // one: it is moved aside first. False when it could not be moved.
    static bool keepAsideUnlessTemplate(const QString& file);

    const QString m_folder;
    QList<DesignTemplate> m_userTemplates;
};

} // namespace vantle
