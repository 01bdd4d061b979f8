/*
 * Runs the open dialog for one picture or several in the same steps: start in the remembered
 * folder, offer the importable types, remember where the choice was. Both functions use one
 * settings key, so a choice in either sets where the other opens.
 */
#include "Features/PictureLibrary/PictureFileDialog.h"

#include "Models/ImageFile.h"
#include "Platform/ChooserFolder.h"
#include "Platform/ChooserNameFilter.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

#include <QFileDialog>

namespace vantle::PictureFileDialog {

namespace {

QString folderKey() {
    return QString::fromLatin1(platform::UserDefaultKeys::lastPictureFolder);
}

} // namespace

std::optional<QString> one(QWidget* parent, platform::UserDefaults& defaults, const QString& title) {
    const QString path = QFileDialog::getOpenFileName(
        parent, title, platform::ChooserFolder::start(defaults, folderKey()),
        platform::chooserNameFilter(localized("Pictures"), ImageFile::importableTypes()));
    // Cancelling gives an empty path and returns before remember, leaving the stored folder as it
    // was.
    if (path.isEmpty())
        return std::nullopt;
    platform::ChooserFolder::remember(defaults, folderKey(), path);
    return path;
}

QStringList several(QWidget* parent, platform::UserDefaults& defaults, const QString& title) {
    const QStringList paths = QFileDialog::getOpenFileNames(
        parent, title, platform::ChooserFolder::start(defaults, folderKey()),
        platform::chooserNameFilter(localized("Images"), ImageFile::importableTypes()));
    // The first path stands for the whole selection; a cancelled dialog has none to take.
    if (!paths.isEmpty())
        platform::ChooserFolder::remember(defaults, folderKey(), paths.first());
    return paths;
}

} // namespace vantle::PictureFileDialog
