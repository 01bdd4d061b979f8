/*
 * Checks a source tree against a layering by reading its files as plain text. violations() walks
 * the headers and sources below the root, takes the first folder of each path as the file's layer
 * and picks out include lines with a regular expression. levelOf() turns a folder into its height,
 * and comparing two heights shows whether an include points up. Angle-bracket includes meet only
 * the widget rule, quoted ones only the layer rules. Nothing is preprocessed, so an include inside
 * an inactive #if counts too.
 */
#include "IncludeRules.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace vantle::architecture {

namespace {

// Heights count from 0 at the bottom. A folder in no level gives -1, which callers must test
// first, because it would otherwise compare as lower than the bottom layer.
int levelOf(const IncludeRules& rules, const QString& folder) {
    for (int level = 0; level < rules.levels.size(); ++level) {
        if (rules.levels[level].contains(folder))
            return level;
    }
    return -1;
}

bool isWidgetHeader(const IncludeRules& rules, const QString& header) {
    return header == QLatin1String("QtWidgets") || header.startsWith(QLatin1String("QtWidgets/")) ||
           rules.widgetHeaders.contains(header);
}

} // namespace

QStringList violations(const QString& sourceRoot, const IncludeRules& rules) {
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QStringList found;
    QDirIterator files(sourceRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.inc")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // The + 1 drops the slash after the root, so sourceRoot must come without a trailing
        // slash, or each relative path loses its first letter.
        const QString relative = path.mid(sourceRoot.size() + 1);
        const QString folder = relative.section(QLatin1Char('/'), 0, 0);
        if (folder == relative)
            continue; // a file at the top of the tree belongs to no layer
        const int level = levelOf(rules, folder);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            found << relative + QStringLiteral(": cannot be read");
            continue;
        }
        if (level < 0) {
            found << relative + QStringLiteral(": the folder %1 is not one of the layers").arg(folder);
            continue;
        }
        int lineNumber = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++lineNumber;
            const QRegularExpressionMatch match = include.match(line);
            if (!match.hasMatch())
                continue;
            const QString header = match.captured(2);
            const QString where = QStringLiteral("%1:%2: ").arg(relative).arg(lineNumber);
            if (match.captured(1) == QLatin1String("<")) {
                if (rules.widgetFree.contains(folder) && isWidgetHeader(rules, header))
                    found << where + QStringLiteral("%1 is widget code, which %2 must not use")
                                         .arg(header, folder);
                continue;
            }
            // With the prefix "Features", "Features/Home/Tile.h" becomes "Home/Tile.h", whose
            // first folder is then looked up like a file's own.
            QString path = header;
            if (!rules.prefix.isEmpty()) {
                if (!path.startsWith(rules.prefix + QLatin1Char('/')))
                    continue; // an outer layer's file
                path = path.mid(rules.prefix.size() + 1);
            }
            const QString target = path.section(QLatin1Char('/'), 0, 0);
            if (target == path)
                continue; // a file beside this one
            const int targetLevel = levelOf(rules, target);
            if (targetLevel < 0)
                found << where + QStringLiteral("%1 is not in a layer").arg(header);
            else if (targetLevel > level)
                found << where + QStringLiteral("%1 belongs to a layer above %2").arg(header, folder);
            else if (targetLevel == level && target != folder && rules.apart.contains(folder))
                found << where + QStringLiteral("%1 belongs to %2, which %3 must not use")
                                     .arg(header, target, folder);
        }
    }
    found.sort();
    return found;
}

} // namespace vantle::architecture
