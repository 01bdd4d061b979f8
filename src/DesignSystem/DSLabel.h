#pragma once

#include "DesignSystem/ColorToken.h"
#include "DesignSystem/FontToken.h"

#include <QLabel>

namespace vantle {

// A label in a font and a colour of the tokens. Its text is always plain: names, identifiers and
// tool output come from outside, and QLabel's rich-text guess would render "<b>" or load an
// "<img src=…>" from disk. The colour follows the appearance without the label being rebuilt.
class DSLabel : public QLabel {
    Q_OBJECT

public:
    DSLabel(const QString& text, DS::FontToken font, DS::ColorToken color, QWidget* parent = nullptr);

    void setColorToken(DS::ColorToken color);
    // The token's colour at this opacity (advice text is primary text at 0.8).
    void setColorOpacity(qreal opacity);

    // The full text; what is shown may be shortened (see setMiddleElision).
    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }

    // Shows at most `lines` lines, breaking anywhere, with the middle of the text replaced by "…"
    // when it does not fit; the whole text is the tooltip then. 0 turns it off.
    void setMiddleElision(int lines);
    // Shows at most `lines` lines wrapped at word boundaries, the last one ending in "…" when the
    // text goes on. 0 turns it off.
    void setTrailingElision(int lines);

    // Lets the user select and copy the text.
    void setSelectable(bool selectable);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColor();
    void relayout();

    DS::ColorToken m_color;
    qreal m_opacity = 1;
    QString m_fullText;
    int m_elisionLines = 0;
    bool m_trailing = false;
};

} // namespace vantle
