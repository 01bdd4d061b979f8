#pragma once

#include <QString>
#include <QStringList>

namespace vantle::architecture {

// The layering of a source tree: `levels` from the bottom up, each a list of top-level folders
// that may use each other, except the folders in `apart`, which use none of their own level;
// `widgetFree` names the folders that must not include QtWidgets, whose headers are the file
// names in `widgetHeaders`. With a `prefix` the tree is a folder of the source tree ("Features"):
// only includes that start with it are its own, the rest belong to the outer layers.
struct IncludeRules {
    QList<QStringList> levels;
    QStringList apart;
    QStringList widgetFree;
    QStringList widgetHeaders;
    QString prefix;
};

// "path:line: reason" for every include in the tree below `sourceRoot` that breaks the rules.
QStringList violations(const QString& sourceRoot, const IncludeRules& rules);

} // namespace vantle::architecture
