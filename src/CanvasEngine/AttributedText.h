#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextOption>

namespace vantle {

// A text layer's text ready to be laid out: the tokens resolved, the font, the colour and the
// alignment of its lines. Letter spacing is part of the font. The font is sized in points as on
// a 72-dpi device, where a point is one unit of the window's point space.
struct AttributedText {
    QString text;
    QFont font;
    QColor color;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignAbsolute;

    // Lines wrap at word boundaries, and inside a word only when it is wider than a line.
    QTextOption textOption() const;
    // The text with every paragraph break made a line break, so one layout holds all lines.
    QString layoutText() const;
};

} // namespace vantle
