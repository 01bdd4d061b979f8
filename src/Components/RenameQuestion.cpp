#include "Components/RenameQuestion.h"

#include "Platform/Localization.h"

#include <QInputDialog>
#include <QMessageBox>

namespace vantle {

std::optional<QString> askName(QWidget* parent, const QString& title, const QString& name,
                               const QString& accept) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(localized("Name"));
    dialog.setTextValue(name);
    dialog.setOkButtonText(accept);
    dialog.setCancelButtonText(localized("Cancel"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> askNewName(QWidget* parent, const QString& title, const QString& name) {
    return askName(parent, title, name, localized("Rename"));
}

void showPlainError(QWidget* parent, const QString& title, const QString& message) {
    QMessageBox box(QMessageBox::Warning, title, title, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(message);
    box.exec();
}

} // namespace vantle
