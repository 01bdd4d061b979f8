#include "Features/Shell/StandardDocumentDialogs.h"

#include "DesignSystem/PlainText.h"
#include "Platform/ChooserFolder.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vantle {

namespace {

const QString kPackageSuffix = QStringLiteral(".vantle");

QWidget* activeWindow() {
    return QApplication::activeWindow();
}

// Opening and saving share one folder: the one projects are kept in.
QString projectFolder() {
    return platform::ChooserFolder::start(platform::UserDefaults::standard(),
                                          QString::fromLatin1(platform::UserDefaultKeys::lastProjectFolder));
}

void rememberProjectFolder(const QString& chosen) {
    platform::ChooserFolder::remember(platform::UserDefaults::standard(),
                                      QString::fromLatin1(platform::UserDefaultKeys::lastProjectFolder),
                                      chosen);
}

std::optional<QString> chooseProject() {
    for (;;) {
        const QString folder =
            QFileDialog::getExistingDirectory(activeWindow(), localized("Open Project"), projectFolder(),
                                              QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
        if (folder.isEmpty())
            return std::nullopt;
        // Also a wrong choice: asked again, the user is back where they were looking.
        rememberProjectFolder(folder);
        if (folder.endsWith(kPackageSuffix))
            return folder;
        QMessageBox box(QMessageBox::Warning, localized("Open Project"),
                        localized("“%1” is not a Vantle project. Choose a folder whose name ends in .vantle.")
                            .arg(QFileInfo(folder).fileName()),
                        QMessageBox::Ok, activeWindow());
        makePlainText(box);
        box.exec();
    }
}

DocumentClosing::Answer askToSave(const QString& question, const QString& warning, bool asksForLocation) {
    QMessageBox box(QMessageBox::Warning, localized("Vantle"), question, QMessageBox::NoButton,
                    activeWindow());
    box.setInformativeText(warning);
    makePlainText(box);
    QPushButton* save =
        box.addButton(asksForLocation ? localized("Save…") : localized("Save"), QMessageBox::AcceptRole);
    QPushButton* dontSave = box.addButton(localized("Don't Save"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(save);
    box.exec();
    if (box.clickedButton() == save)
        return DocumentClosing::Answer::save;
    if (box.clickedButton() == dontSave)
        return DocumentClosing::Answer::dontSave;
    return DocumentClosing::Answer::cancel;
}

std::optional<QString> chooseSaveLocation(const QString& suggestedName) {
    const QString path =
        QFileDialog::getSaveFileName(activeWindow(), localized("Save Project"),
                                     projectFolder() + QLatin1Char('/') + suggestedName + kPackageSuffix,
                                     localized("Vantle Project (*.vantle)"));
    if (path.isEmpty())
        return std::nullopt;
    rememberProjectFolder(path);
    return path;
}

void showError(const QString& message) {
    QMessageBox box(QMessageBox::Critical, localized("Vantle"), message, QMessageBox::Ok, activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

DocumentController::RestoreAnswer askToRestore(const QString& question, const QString& detail) {
    QMessageBox box(QMessageBox::Warning, localized("Vantle"), question, QMessageBox::NoButton,
                    activeWindow());
    box.setInformativeText(detail);
    makePlainText(box);
    QPushButton* restore = box.addButton(localized("Restore"), QMessageBox::AcceptRole);
    box.addButton(localized("Discard"), QMessageBox::DestructiveRole);
    box.setDefaultButton(restore);
    box.exec();
    // Neither button can be left by Escape or the window's close button: without a button
    // clicked, the box was ended by the application ending.
    if (!box.clickedButton())
        return DocumentController::RestoreAnswer::none;
    return box.clickedButton() == restore ? DocumentController::RestoreAnswer::restore
                                          : DocumentController::RestoreAnswer::discard;
}

} // namespace

DocumentController::Dialogs standardDocumentDialogs() {
    return {chooseProject, {askToSave, chooseSaveLocation, showError}, askToRestore};
}

} // namespace vantle
