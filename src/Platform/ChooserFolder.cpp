#include "Platform/ChooserFolder.h"

#include "Platform/UserDefaults.h"
#include "Platform/UserFolders.h"

#include <QDir>
#include <QFileInfo>

namespace vantle::platform::ChooserFolder {

QString start(const UserDefaults& defaults, const QString& key) {
    const QString remembered = defaults.stringValue(key);
    // A relative path would be resolved against the working folder, the very place to avoid.
    if (!remembered.isEmpty() && QDir::isAbsolutePath(remembered)) {
        const QFileInfo item(QDir::cleanPath(remembered));
        if (item.isDir())
            return item.filePath();
        if (item.exists() && QFileInfo(item.absolutePath()).isDir())
            return item.absolutePath();
    }
    return UserFolders::home();
}

void remember(UserDefaults& defaults, const QString& key, const QString& chosenPath) {
    if (chosenPath.isEmpty() || !QDir::isAbsolutePath(chosenPath))
        return;
    // cleanPath first: "Tool.app/" names Tool.app, whose folder is the one to show next time.
    defaults.setValue(key, QFileInfo(QDir::cleanPath(chosenPath)).absolutePath());
}

} // namespace vantle::platform::ChooserFolder
