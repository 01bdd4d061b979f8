#include "Features/Export/FileDialogSavePanel.h"

#include "Platform/Localization.h"

#include <QFileDialog>
#include <QFileInfo>

namespace vantle {

namespace {

// Where the panel was last left; empty before the first use, which opens the working folder.
QString& lastFolder() {
    static QString folder;
    return folder;
}

} // namespace

FileDialogSavePanel::FileDialogSavePanel(QWidget* parent) : m_parent(parent) {}

std::optional<QString> FileDialogSavePanel::chooseFile(const QString& title, const QString& suggestedName) {
    const QString start =
        lastFolder().isEmpty() ? suggestedName : lastFolder() + QLatin1Char('/') + suggestedName;
    const QString chosen =
        QFileDialog::getSaveFileName(m_parent, title, start, localized("Disk Images (*.dmg)"));
    if (chosen.isEmpty())
        return std::nullopt;
    lastFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}

} // namespace vantle
