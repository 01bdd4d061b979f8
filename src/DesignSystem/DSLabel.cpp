#include "DesignSystem/DSLabel.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/Typo.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace vantle {
namespace {

// The text broken into lines of at most `width` pixels, anywhere between characters.
QStringList breakAnywhere(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString line;
    for (const QChar c : text) {
        if (!line.isEmpty() && metrics.horizontalAdvance(line + c) > width) {
            lines << line;
            line.clear();
        }
        line += c;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// `text` in at most `maxLines` lines of `width`, its middle replaced by "…" when needed.
QString middleElided(const QString& text, const QFontMetrics& metrics, int width, int maxLines) {
    if (width <= 0)
        return text;
    if (breakAnywhere(text, metrics, width).size() <= maxLines)
        return breakAnywhere(text, metrics, width).join(QLatin1Char('\n'));
    // The largest number of characters kept at each end that still fits.
    int low = 0;
    int high = int(text.size()) / 2;
    QString best = QStringLiteral("…");
    while (low <= high) {
        const int keep = (low + high) / 2;
        const QString candidate = text.left(keep) + QStringLiteral("…") + text.right(keep);
        if (breakAnywhere(candidate, metrics, width).size() <= maxLines) {
            best = candidate;
            low = keep + 1;
        } else {
            high = keep - 1;
        }
    }
    return breakAnywhere(best, metrics, width).join(QLatin1Char('\n'));
}

// `text` wrapped at words into at most `maxLines` lines of `width`, the last one cut with "…".
QString trailingElided(const QString& text, const QFont& font, int width, int maxLines) {
    if (width <= 0)
        return text;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

DSLabel::DSLabel(const QString& text, DS::FontToken font, DS::ColorToken color, QWidget* parent)
    : QLabel(parent), m_color(color) {
    setTextFormat(Qt::PlainText);
    setFont(DS::Typo::font(font));
    applyColor();
    setFullText(text);
    connect(&Appearance::instance(), &Appearance::changed, this, &DSLabel::applyColor);
}

void DSLabel::setColorToken(DS::ColorToken color) {
    m_color = color;
    applyColor();
}

void DSLabel::setColorOpacity(qreal opacity) {
    m_opacity = opacity;
    applyColor();
}

void DSLabel::applyColor() {
    QColor color = DS::Palette::color(m_color);
    color.setAlphaF(float(color.alphaF() * m_opacity));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    setPalette(palette);
}

void DSLabel::setFullText(const QString& text) {
    m_fullText = text;
    relayout();
}

void DSLabel::setMiddleElision(int lines) {
    m_elisionLines = qMax(0, lines);
    relayout();
}

void DSLabel::setTrailingElision(int lines) {
    m_elisionLines = qMax(0, lines);
    m_trailing = true;
    relayout();
}

void DSLabel::setSelectable(bool selectable) {
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                       : Qt::NoTextInteraction);
    if (selectable)
        setCursor(Qt::IBeamCursor);
    else
        unsetCursor();
}

QSize DSLabel::minimumSizeHint() const {
    if (m_elisionLines == 0)
        return QLabel::minimumSizeHint();
    // Shortened text may take any width; it needs the height of its lines.
    const QFontMetrics metrics(font());
    const int lines = int(text().count(QLatin1Char('\n'))) + 1;
    return {metrics.horizontalAdvance(QStringLiteral("M…M")), metrics.lineSpacing() * lines};
}

void DSLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (m_elisionLines > 0)
        relayout();
}

void DSLabel::relayout() {
    if (m_elisionLines == 0) {
        QLabel::setText(m_fullText);
        return;
    }
    const int width = contentsRect().width();
    const QString shown = m_trailing ? trailingElided(m_fullText, font(), width, m_elisionLines)
                                     : middleElided(m_fullText, QFontMetrics(font()), width, m_elisionLines);
    if (shown != text()) {
        QLabel::setText(shown);
        updateGeometry();
    }
    // Every shown line keeps its full height, descenders included, however tight the layout.
    const int lines = int(shown.count(QLatin1Char('\n'))) + 1;
    setMinimumHeight(QFontMetrics(font()).lineSpacing() * lines + contentsMargins().top() +
                     contentsMargins().bottom());
    setToolTip(shown.contains(QStringLiteral("…")) && !m_fullText.contains(QStringLiteral("…")) ? m_fullText
                                                                                                : QString());
}

} // namespace vantle
