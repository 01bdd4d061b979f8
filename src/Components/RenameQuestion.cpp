#include "Components/RenameQuestion.h"

#include "Platform/Localization.h"

#include <QInputDialog>
#include <QMessageBox>

namespace vantle {

std::optional<QString> askNewName(QWidget* parent, const QString& title, const QString& name) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(localized("Name"));
    dialog.setTextValue(name);
    dialog.setOkButtonText(localized("Rename"));
    dialog.setCancelButtonText(localized("Cancel"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void showPlainError(QWidget* parent, const QString& title, const QString& message) {
    QMessageBox box(QMessageBox::Warning, title, title, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(message);
    box.exec();
}

} // namespace vantle
