/*
 * Keeps a list in memory that mirrors the template files of one folder. save() and remove() change
 * the files and then call reload(), which rebuilds the list from the folder and signals only a
 * real difference; rename() goes through save(). Files that cannot be decoded are kept out of the
 * list and recorded separately.
 */
#include "Persistence/TemplateLibrary.h"

#include "Models/AssetID.h"
#include "Persistence/JSONStore.h"
#include "Platform/Localization.h"
#include "Platform/Trash.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace vantle {

TemplateLibrary::TemplateLibrary(QString folder, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)) {
    // Signals sent from here reach nobody, as no one can have connected yet; the creator has to
    // read userTemplates() and setAsideFiles() once itself.
    reload();
}

void TemplateLibrary::reload() {
    QList<DesignTemplate> templates;
    // A folder is no template file whatever its name, so it is passed over like a file of another
    // extension; everything else that carries the extension is read, and noted when it cannot be.
    const QStringList names = QDir(m_folder).entryList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (QFileInfo(name).suffix() != kFileExtension)
            continue;
        JSONStore::Loaded<DesignTemplate> file =
            JSONStore::load<DesignTemplate>(m_folder + QLatin1Char('/') + name);
        if (file.isDecoded())
            templates.append(std::move(file.value));
        else if (file.isUndecodable())
            noteUnreadable(m_folder + QLatin1Char('/') + name);
    }
    std::stable_sort(
        templates.begin(), templates.end(),
        [](const DesignTemplate& a, const DesignTemplate& b) { return a.createdAt > b.createdAt; });
    // Since every save and removal reloads, this comparison keeps listeners from being told of
    // changes that did not happen.
    if (templates == m_userTemplates)
        return;
    m_userTemplates = std::move(templates);
    Q_EMIT userTemplatesChanged();
}

std::optional<DesignTemplate> TemplateLibrary::findTemplate(const std::optional<QString>& id) const {
    if (!id)
        return std::nullopt;
    if (std::optional<DesignTemplate> builtIn = DesignTemplate::builtIn(*id))
        return builtIn;
    for (const DesignTemplate& candidate : m_userTemplates) {
        if (candidate.id == *id)
            return candidate;
    }
    return std::nullopt;
}

QString TemplateLibrary::fileFor(const QString& id) const {
    if (!AssetID::isValid(id))
        return {};
    return m_folder + QLatin1Char('/') + id + QLatin1Char('.') + kFileExtension;
}

void TemplateLibrary::noteUnreadable(const QString& file) {
    // With both paths equal and no reason given, notice() says the file was left where it is. The
    // same path always builds an equal record, which is how repeats are recognised.
    const SetAsideFile unreadable{file, file, {}};
    if (m_setAside.contains(unreadable))
        return;
    m_setAside.append(unreadable);
    Q_EMIT fileSetAside(unreadable);
}

std::optional<FileSystemError> TemplateLibrary::save(const DesignTemplate& designTemplate) {
    DesignTemplate stored = designTemplate;
    // A built-in template saved through here becomes a user template.
    stored.isBuiltIn = false;
    const QString file = fileFor(stored.id);
    if (file.isEmpty())
        return FileSystemError(localized("The template “%1” has no id a file can be named after, so it "
                                         "was not saved.")
                                   .arg(stored.name));
    // This must come before the write, which would otherwise replace the unreadable file.
    if (!keepAsideUnlessTemplate(file))
        return JSONStore::savingOver(file);
    std::optional<FileSystemError> error = JSONStore::save(stored, file);
    // Reloads after a failed write as well, so the list shows what the folder really holds.
    reload();
    return error;
}

bool TemplateLibrary::keepAsideUnlessTemplate(const QString& file) {
    if (!JSONStore::load<DesignTemplate>(file).isUndecodable())
        return true;
    return JSONStore::setAside(file).wasMoved();
}

std::optional<FileSystemError> TemplateLibrary::rename(const QString& id, const QString& name) {
    const auto found = std::find_if(m_userTemplates.cbegin(), m_userTemplates.cend(),
                                    [&](const DesignTemplate& candidate) { return candidate.id == id; });
    if (found == m_userTemplates.cend())
        return std::nullopt;
    // A copy is needed: save() reloads and may replace the list that `found` points into. The
    // creation time is kept, and with it the place in the order.
    DesignTemplate renamed = *found;
    renamed.name = name;
    return save(renamed);
}

std::optional<FileSystemError> TemplateLibrary::remove(const QString& id) {
    const QString file = fileFor(id);
    if (file.isEmpty())
        return std::nullopt;
    const platform::Trash::Outcome outcome = platform::Trash::moveToTrash(file);
    // The outcome is already held, so the list is refreshed whether or not the file went to the
    // trash.
    reload();
    if (!outcome.succeeded())
        return FileSystemError(outcome.error);
    return std::nullopt;
}

} // namespace vantle
