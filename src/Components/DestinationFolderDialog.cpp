#include "Components/DestinationFolderDialog.h"

#include "DesignSystem/PlainText.h"
#include "Platform/ChooserFolder.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace vantle::DestinationFolderDialog {

namespace {

std::optional<QString> pickFolder(QWidget* parent, const QString& start) {
    QFileDialog dialog(parent, localized("Choose"), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, localized("Choose"));
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

} // namespace

void showRefusal(QWidget* parent, const QString& message, const QString& informativeText) {
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setText(message);
    box.setInformativeText(informativeText);
    makePlainText(box);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

std::optional<QString> choose(QWidget* parent, const std::optional<QString>& current) {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const QString key = QString::fromLatin1(platform::UserDefaultKeys::lastDiskImageFolder);
    const QString start =
        current && QFileInfo(*current).isDir() ? *current : platform::ChooserFolder::start(defaults, key);
    return platform::ChooserFolder::chooseFolderOutsideApps(
        start, [parent](const QString& from) { return pickFolder(parent, from); },
        [parent](const QString& message, const QString& informativeText) {
            showRefusal(parent, message, informativeText);
        });
}

} // namespace vantle::DestinationFolderDialog
