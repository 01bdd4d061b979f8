#pragma once

#include <QLabel>
#include <QMessageBox>
#include <QString>

namespace vantle {

// A text for an action, button or tab as it should read: Qt takes "&" there as the marker of a
// keyboard mnemonic, so every "&" is doubled and shows as itself ("Tom & Jerry" stays so).
inline QString mnemonicFree(const QString& text) {
    QString result = text;
    result.replace(QLatin1Char('&'), QLatin1String("&&"));
    return result;
}

// Makes every text of a message box plain text. QMessageBox shows its informative and detailed
// texts in labels of their own that treat anything looking like markup as rich text (and load
// an <img src> from disk); names and messages from outside must show as they are.
inline void makePlainText(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

} // namespace vantle
