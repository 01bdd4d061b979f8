#include "Components/InspectorControls/GrowingTextField.h"

#include "DesignSystem/RoundedShape.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace vantle {

namespace {
constexpr qreal kDocumentMargin = 3;
} // namespace

GrowingTextField::GrowingTextField(const QString& text, QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false); // pasted text arrives plain
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(kDocumentMargin);
    setPlainText(text);
    document()->clearUndoRedoStacks(); // the first text is no edit of the user's
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &GrowingTextField::fitHeight);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!m_filling)
            Q_EMIT edited(toPlainText());
    });
    fitHeight();
}

void GrowingTextField::setText(const QString& text) {
    if (text == toPlainText())
        return;
    m_filling = true;
    setPlainText(text);
    m_filling = false;
    // An undo in the field must not bring back a text from before the project changed.
    document()->clearUndoRedoStacks();
}

QSize GrowingTextField::sizeHint() const {
    // The scroll area's own hint is a large box; the field takes the row's width, not more.
    return {120, maximumHeight()};
}

bool GrowingTextField::event(QEvent* event) {
    const bool handled = QTextEdit::event(event);
    // Fusion frames a focused line edit but not a text edit: the design system's ring goes round
    // the frame, as round every other control with the keyboard focus.
    if (event->type() == QEvent::Paint && hasFocus()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        DS::strokeFocusRing(painter, QRectF(rect()), 3);
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        update(); // the frame, not only the text
    }
    return handled;
}

qreal GrowingTextField::lineHeight() const {
    const QTextLayout* layout = document()->firstBlock().layout();
    if (layout && layout->lineCount() > 0)
        return layout->lineAt(0).height();
    return QFontMetricsF(font()).height();
}

int GrowingTextField::visibleLines() const {
    const qreal content = viewport()->height() - 2 * kDocumentMargin;
    return std::clamp(int(std::lround(content / lineHeight())), 1, kMaxLines);
}

void GrowingTextField::fitHeight() {
    const qreal line = lineHeight();
    const qreal document = this->document()->documentLayout()->documentSize().height();
    const qreal shown =
        std::clamp(document, 2 * kDocumentMargin + line, 2 * kDocumentMargin + kMaxLines * line);
    const int height = int(std::ceil(shown)) + 2 * frameWidth();
    if (height != maximumHeight() || height != minimumHeight())
        setFixedHeight(height);
}

} // namespace vantle
