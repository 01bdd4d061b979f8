#include "Persistence/RecentProjects.h"

#include "Persistence/ProjectDocument.h"
#include "Persistence/SystemRecentDocuments.h"
#include "Platform/UserDefaults.h"

#include <QFileInfo>
#include <QSet>
#include <QVariant>

namespace vantle {

namespace {

// The way a path is kept: absolute, but not resolved, so the list shows what the user opened.
QString storedForm(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

RecentProjects::RecentProjects(QString key, platform::UserDefaults& defaults, SystemList systemList,
                               QObject* parent)
    : QObject(parent), m_key(std::move(key)), m_defaults(defaults), m_systemList(std::move(systemList)) {}

RecentProjects::RecentProjects(QString key, QObject* parent)
    : RecentProjects(std::move(key), platform::UserDefaults::standard(), &SystemRecentDocuments::projectPaths,
                     parent) {}

QStringList RecentProjects::storedPaths() const {
    // Anything but a list of texts counts as no list. The settings file keeps no types for
    // plain values, so a one-element list reads back as its one text.
    const QVariant value = m_defaults.value(m_key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() == QMetaType::QString)
        return {value.toString()}; // a one-element list reads back as its element
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    QStringList paths;
    for (const QVariant& element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            return {};
        paths.append(element.toString());
    }
    return paths;
}

void RecentProjects::store(QStringList paths) {
    if (paths.size() > kMaxStoredPaths)
        paths.resize(kMaxStoredPaths);
    m_defaults.setValue(m_key, paths);
}

void RecentProjects::note(const QString& packagePath) {
    const QString path = storedForm(packagePath);
    QStringList paths = storedPaths();
    paths.removeAll(path);
    paths.prepend(path);
    store(paths);
    refresh();
}

void RecentProjects::remove(const QString& packagePath) {
    QStringList paths = storedPaths();
    paths.removeAll(storedForm(packagePath));
    store(paths);
    refresh();
}

void RecentProjects::refresh() {
    QStringList combined = storedPaths();
    if (m_systemList)
        combined += m_systemList();
    QSet<QString> seen;
    QList<ProjectSummary> summaries;
    for (const QString& path : combined) {
        if (path.isEmpty() || seen.contains(path))
            continue;
        seen.insert(path);
        if (std::optional<ProjectSummary> summary = ProjectDocument::summary(path))
            summaries.append(*std::move(summary));
    }
    if (summaries == m_summaries)
        return;
    m_summaries = std::move(summaries);
    Q_EMIT summariesChanged();
}

} // namespace vantle
