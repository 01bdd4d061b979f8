#include "CanvasEngine/AttributedText.h"

namespace vantle {

QTextOption AttributedText::textOption() const {
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

QString AttributedText::layoutText() const {
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    for (QChar& character : result) {
        if (character == u'\n' || character == u'\r' || character == QChar::ParagraphSeparator)
            character = QChar::LineSeparator;
    }
    return result;
}

} // namespace vantle
