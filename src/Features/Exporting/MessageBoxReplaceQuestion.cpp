/*
 * Asks whether an existing file may be replaced, and reads the answer from the role of the button
 * clicked. Building the box is separate from running it, so it can be examined without blocking.
 */
#include "Features/Exporting/MessageBoxReplaceQuestion.h"

#include "DesignSystem/PlainText.h"
#include "Platform/Localization.h"

#include <QMessageBox>
#include <QPushButton>

namespace vantle {

MessageBoxReplaceQuestion::MessageBoxReplaceQuestion(QWidget* parent) : m_parent(parent) {}

std::unique_ptr<QMessageBox>
MessageBoxReplaceQuestion::makeBox(const QString& message, const QString& informativeText, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(QMessageBox::Warning);
    // File and folder names are plain text, never markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(message);
    box->setInformativeText(informativeText);
    makePlainText(*box);
    box->addButton(localized("Replace"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(localized("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

bool MessageBoxReplaceQuestion::confirmReplace(const QString& message, const QString& informativeText) {
    // The parent is held weakly: if that window is gone, the box simply opens without one.
    const std::unique_ptr<QMessageBox> box = makeBox(message, informativeText, m_parent);
    box->setWindowModality(Qt::ApplicationModal);
    box->exec();
    const QAbstractButton* clicked = box->clickedButton();
    // The role, unlike the label, does not change with the language. No clicked button counts as a
    // refusal, so only an explicit Replace returns true.
    return clicked && box->buttonRole(const_cast<QAbstractButton*>(clicked)) == QMessageBox::DestructiveRole;
}

} // namespace vantle
