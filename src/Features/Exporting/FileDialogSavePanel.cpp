/*
 * Asks for the DMG's location with Qt's save dialog and keeps the chosen place as the start for
 * the next time.
 */
#include "Features/Exporting/FileDialogSavePanel.h"

#include "Platform/ChooserFolder.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

#include <QFileDialog>

namespace vantle {

FileDialogSavePanel::FileDialogSavePanel(QWidget* parent) : m_parent(parent) {}

std::optional<QString> FileDialogSavePanel::chooseFile(const QString& title, const QString& suggestedName) {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const QString key = QString::fromLatin1(platform::UserDefaultKeys::lastDiskImageFolder);
    // The folder and the name are joined, so the dialog opens there with the name filled in.
    const QString start = platform::ChooserFolder::start(defaults, key) + QLatin1Char('/') + suggestedName;
    const QString chosen =
        QFileDialog::getSaveFileName(m_parent, title, start, localized("Disk Images (*.dmg)"));
    // A dismissed dialog returns an empty string; leaving here keeps the remembered folder
    // unchanged.
    if (chosen.isEmpty())
        return std::nullopt;
    platform::ChooserFolder::remember(defaults, key, chosen);
    return chosen;
}

} // namespace vantle
