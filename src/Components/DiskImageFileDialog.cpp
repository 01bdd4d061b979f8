#include "Components/DiskImageFileDialog.h"

#include "Platform/ChooserFolder.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

#include <QFileDialog>

namespace vantle::DiskImageFileDialog {

std::optional<QString> choose(QWidget* parent) {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const QString key = QString::fromLatin1(platform::UserDefaultKeys::lastDiskImageFolder);
    const QString path = QFileDialog::getOpenFileName(parent, localized("Choose DMG"),
                                                      platform::ChooserFolder::start(defaults, key),
                                                      localized("Disk images (*.dmg *.DMG)"));
    if (path.isEmpty())
        return std::nullopt;
    platform::ChooserFolder::remember(defaults, key, path);
    return path;
}

} // namespace vantle::DiskImageFileDialog
