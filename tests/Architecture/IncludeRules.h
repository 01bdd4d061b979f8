#pragma once

#include <QString>
#include <QStringList>

namespace vantle::architecture {

// The layering of the source tree: `levels` from the bottom up, each a list of top-level folders
// that may use each other; `widgetFree` names the folders that must not include QtWidgets,
// whose headers are the file names in `widgetHeaders`.
struct IncludeRules {
    QList<QStringList> levels;
    QStringList widgetFree;
    QStringList widgetHeaders;
};

// "path:line: reason" for every include in the tree below `sourceRoot` that breaks the rules.
QStringList violations(const QString& sourceRoot, const IncludeRules& rules);

} // namespace vantle::architecture
