#include "Features/Projects/RecentProjectsSearch.h"

#include <QFileInfo>

namespace vantle::RecentProjectsSearch {

QString comparableForm(const QString& text) {
    // Decomposed first so folding sees every letter apart from its accents, composed again so a
    // plain letter never matches the start of an accented one.
    return text.normalized(QString::NormalizationForm_D)
        .toCaseFolded()
        .normalized(QString::NormalizationForm_C);
}

bool matches(const ProjectSummary& summary, const QString& search) {
    const QString wanted = comparableForm(search);
    return comparableForm(summary.name).contains(wanted) ||
           comparableForm(summary.appName.value_or(QString())).contains(wanted);
}

QList<ProjectSummary> items(const QList<ProjectSummary>& summaries, const QString& search) {
    if (search.isEmpty())
        return summaries;
    QList<ProjectSummary> found;
    for (const ProjectSummary& summary : summaries) {
        if (matches(summary, search))
            found.append(summary);
    }
    return found;
}

QString location(const ProjectSummary& summary) {
    return QFileInfo(summary.url.toLocalFile()).path();
}

} // namespace vantle::RecentProjectsSearch
