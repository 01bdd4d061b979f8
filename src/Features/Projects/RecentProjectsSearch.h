#pragma once

#include "Persistence/ProjectSummary.h"

#include <QList>
#include <QString>

namespace vantle {

// Which recent projects the Recent Projects page's search finds.
namespace RecentProjectsSearch {

// The form text is compared in: canonically composed and case-folded, so a name stored with a
// separate combining accent and the same name typed with the accented letter find each other,
// while "e" still does not find "é".
QString comparableForm(const QString& text);

// Whether the project's name or app name contains `search` (as typed: not trimmed).
bool matches(const ProjectSummary& summary, const QString& search);

// The summaries that match, in their order; all of them for an empty search.
QList<ProjectSummary> items(const QList<ProjectSummary>& summaries, const QString& search);

// The folder that holds the package, as the table's "Location" shows it.
QString location(const ProjectSummary& summary);

} // namespace RecentProjectsSearch
} // namespace vantle
