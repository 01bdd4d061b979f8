#pragma once

#include <QString>

namespace vantle {

// A text for an action, button or tab as it should read: Qt takes "&" there as the marker of a
// keyboard mnemonic, so every "&" is doubled and shows as itself ("Tom & Jerry" stays so).
inline QString mnemonicFree(const QString& text) {
    QString result = text;
    result.replace(QLatin1Char('&'), QLatin1String("&&"));
    return result;
}

} // namespace vantle
