#include "Platform/ToolLocator.h"

#include "Platform/SymbolicLinkTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace vantle::platform::ToolLocator {

namespace {

QString executableIn(const QString& folder, const QString& name) {
    if (folder.isEmpty() || name.isEmpty())
        return {};
    const QFileInfo candidate(QDir(folder).filePath(name));
    return candidate.isFile() && candidate.isExecutable() ? candidate.absoluteFilePath() : QString();
}

QString applicationFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object (a plain command-line program), ask the kernel.
    return QFileInfo(SymbolicLinkTarget::text(QStringLiteral("/proc/self/exe")).value_or(QString())).path();
}

} // namespace

QString bundledToolsFolder() {
    return QDir::cleanPath(applicationFolder() + QStringLiteral("/../libexec/vantle"));
}

QString resolve(const QString& toolPath) {
    const QString name = QFileInfo(toolPath).fileName();
    if (const QString fake = executableIn(qEnvironmentVariable(kOverrideFolderVariable), name);
        !fake.isEmpty())
        return fake;
    if (const QString ours = executableIn(bundledToolsFolder(), name); !ours.isEmpty())
        return ours;
    return {};
}

} // namespace vantle::platform::ToolLocator
