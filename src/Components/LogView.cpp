#include "Components/LogView.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/Typo.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

namespace vantle {

namespace {
constexpr int kPadding = 8;
constexpr qreal kRadius = 8;
} // namespace

LogView::LogView(const QStringList& lines, QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    // Appended lines would otherwise pile up as undo steps nobody can take.
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setFrameShape(QFrame::NoFrame);
    setFont(DS::Typo::mono());
    setViewportMargins(0, 0, 0, 0);
    document()->setDocumentMargin(kPadding);
    viewport()->setAutoFillBackground(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    applyColors();
    connect(&Appearance::instance(), &Appearance::changed, this, &LogView::applyColors);
    m_lines = lines;
    setPlainText(lines.join(QLatin1Char('\n')));
}

void LogView::applyColors() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, DS::Palette::secondaryText());
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    viewport()->update();
}

void LogView::setLines(const QStringList& lines) {
    if (lines == m_lines)
        return;
    const bool followed = isScrolledToEnd();
    const bool grew =
        lines.size() > m_lines.size() && std::equal(m_lines.cbegin(), m_lines.cend(), lines.cbegin());
    if (grew) {
        for (qsizetype i = m_lines.size(); i < lines.size(); ++i)
            appendPlainText(lines.at(i));
        if (m_lines.isEmpty()) // appendPlainText starts a paragraph even in an empty document
            setPlainText(lines.join(QLatin1Char('\n')));
    } else {
        setPlainText(lines.join(QLatin1Char('\n')));
    }
    m_lines = lines;
    // Lines shown anew leave nothing of what was read: they show their newest.
    keepPlace(followed || !grew);
}

void LogView::appendLines(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    if (m_lines.isEmpty()) {
        setLines(lines);
        return;
    }
    const bool followed = isScrolledToEnd();
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // Each line break becomes a paragraph of its own, as setPlainText makes them.
    cursor.insertText(QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
    // A selection that ends at the end would grow over the new lines: it stays what it was.
    if (textCursor().anchor() != anchor || textCursor().position() != position) {
        QTextCursor kept(document());
        kept.setPosition(anchor);
        kept.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(kept);
    }
    m_lines.append(lines);
    keepPlace(followed);
}

void LogView::replaceFirstLines(qsizetype count, const QStringList& lines) {
    count = std::clamp<qsizetype>(count, 0, m_lines.size());
    if (count == m_lines.size()) {
        setLines(lines);
        return;
    }
    if (count == 0 && lines.isEmpty())
        return;
    const bool followed = isScrolledToEnd();
    // Where the reader is: the paragraph at the top and the wrapped line of it shown there.
    const int readBlock = firstVisibleBlock().blockNumber();
    const int readLine = verticalScrollBar()->value() - firstVisibleBlock().firstLineNumber();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, int(count));
    if (lines.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    cursor.endEditBlock();
    m_lines.remove(0, count);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        m_lines.prepend(*line);
    // The text being read stays in front of the reader while lines above it go.
    if (!followed && readBlock >= count) {
        const QTextBlock read = document()->findBlockByNumber(readBlock - int(count) + int(lines.size()));
        verticalScrollBar()->setValue(read.firstLineNumber() + readLine);
    }
    keepPlace(followed);
}

void LogView::scrollToEnd() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LogView::keepPlace(bool followed) {
    if (followed)
        scrollToEnd();
}

void LogView::resizeEvent(QResizeEvent* event) {
    // A narrower view wraps into more lines, one just shown learns its size: a view at its end
    // stays there.
    const bool followed = isScrolledToEnd();
    QPlainTextEdit::resizeEvent(event);
    keepPlace(followed);
}

void LogView::showEvent(QShowEvent* event) {
    // Shown after lines came while it was hidden, the base class scrolls to its text cursor, at
    // the start or at a selection: the view stays where it stood.
    const bool followed = isScrolledToEnd();
    const int place = verticalScrollBar()->value();
    QPlainTextEdit::showEvent(event);
    if (followed)
        scrollToEnd();
    else
        verticalScrollBar()->setValue(place);
}

bool LogView::isScrolledToEnd() const {
    return verticalScrollBar()->value() == verticalScrollBar()->maximum();
}

void LogView::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(viewport());
        DS::fillRounded(painter, viewport()->rect(), kRadius, DS::Palette::raised());
    }
    QPlainTextEdit::paintEvent(event);
}

} // namespace vantle
