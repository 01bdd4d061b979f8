#include "Persistence/TemplateLibrary.h"

#include "Models/AssetID.h"
#include "Persistence/JSONStore.h"
#include "Platform/Trash.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace vantle {

TemplateLibrary::TemplateLibrary(QString folder, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)) {
    reload();
}

void TemplateLibrary::reload() {
    QList<DesignTemplate> templates;
    const QStringList names = QDir(m_folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (QFileInfo(name).suffix() != kFileExtension)
            continue;
        JSONStore::Loaded<DesignTemplate> file =
            JSONStore::load<DesignTemplate>(m_folder + QLatin1Char('/') + name);
        if (file.isDecoded())
            templates.append(std::move(file.value));
    }
    std::stable_sort(
        templates.begin(), templates.end(),
        [](const DesignTemplate& a, const DesignTemplate& b) { return a.createdAt > b.createdAt; });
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

void TemplateLibrary::save(const DesignTemplate& designTemplate) {
    DesignTemplate stored = designTemplate;
    stored.isBuiltIn = false;
    const QString file = fileFor(stored.id);
    if (!file.isEmpty() && keepAsideUnlessTemplate(file))
        JSONStore::save(stored, file);
    reload();
}

bool TemplateLibrary::keepAsideUnlessTemplate(const QString& file) {
    if (!JSONStore::load<DesignTemplate>(file).isUndecodable())
        return true;
    return !JSONStore::keepAside(file).isEmpty();
}

void TemplateLibrary::rename(const QString& id, const QString& name) {
    const auto found = std::find_if(m_userTemplates.cbegin(), m_userTemplates.cend(),
                                    [&](const DesignTemplate& candidate) { return candidate.id == id; });
    if (found == m_userTemplates.cend())
        return;
    DesignTemplate renamed = *found;
    renamed.name = name;
    save(renamed);
}

void TemplateLibrary::remove(const QString& id) {
    const QString file = fileFor(id);
    if (!file.isEmpty())
        platform::Trash::moveToTrash(file);
    reload();
}

} // namespace vantle
