#include "Features/Shell/StandardDocumentDialogs.h"

#include "DesignSystem/PlainText.h"
#include "Platform/Localization.h"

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

std::optional<QString> chooseProject() {
    for (;;) {
        const QString folder =
            QFileDialog::getExistingDirectory(activeWindow(), localized("Open Project"), QString(),
                                              QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
        if (folder.isEmpty())
            return std::nullopt;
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
                                     suggestedName + kPackageSuffix, localized("Vantle Project (*.vantle)"));
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

void showError(const QString& message) {
    QMessageBox box(QMessageBox::Critical, localized("Vantle"), message, QMessageBox::Ok, activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

DocumentController::Dialogs standardDocumentDialogs() {
    return {chooseProject, {askToSave, chooseSaveLocation, showError}};
}

} // namespace vantle
