#include "Platform/ChooserFolder.h"

#include "Platform/AppBundleFolder.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserFolders.h"

#include <QDir>
#include <QFileInfo>

namespace vantle::platform::ChooserFolder {

namespace {

// A chooser must not open inside an app, where one more click would pick a folder of it.
QString besideAnyApp(const QString& folder) {
    const std::optional<QString> app = AppBundleFolder::enclosing(folder);
    return app ? QFileInfo(*app).absolutePath() : folder;
}

} // namespace

QString start(const UserDefaults& defaults, const QString& key) {
    const QString remembered = defaults.stringValue(key);
    // A relative path would be resolved against the working folder, the very place to avoid.
    if (!remembered.isEmpty() && QDir::isAbsolutePath(remembered)) {
        const QFileInfo item(QDir::cleanPath(remembered));
        if (item.isDir())
            return besideAnyApp(item.filePath());
        if (item.exists() && QFileInfo(item.absolutePath()).isDir())
            return besideAnyApp(item.absolutePath());
    }
    return UserFolders::home();
}

void remember(UserDefaults& defaults, const QString& key, const QString& chosenPath) {
    if (chosenPath.isEmpty() || !QDir::isAbsolutePath(chosenPath))
        return;
    // cleanPath first: "Tool.app/" names Tool.app, whose folder is the one to show next time.
    defaults.setValue(key, QFileInfo(QDir::cleanPath(chosenPath)).absolutePath());
}

std::optional<QString> chooseFolderOutsideApps(const QString& start, const FolderPick& pick,
                                               const Refusal& refuse) {
    QString opening = besideAnyApp(start);
    while (true) {
        const std::optional<QString> chosen = pick(opening);
        if (!chosen || chosen->isEmpty())
            return std::nullopt;
        const std::optional<QString> app = AppBundleFolder::enclosing(*chosen);
        if (!app)
            return chosen;
        const QFileInfo bundle(*app);
        refuse(localized("“%1” is an app, not a folder.").arg(bundle.fileName()),
               localized("Files are never saved inside an app. Choose a folder outside it."));
        opening = bundle.absolutePath();
    }
}

} // namespace vantle::platform::ChooserFolder
