#include "Components/LogView.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/Typo.h"

#include <QPainter>
#include <QScrollBar>

namespace vantle {

namespace {
constexpr int kPadding = 8;
constexpr qreal kRadius = 8;
} // namespace

LogView::LogView(const QStringList& lines, QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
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
    const bool grew = lines.size() > m_lines.size() &&
                      std::equal(m_lines.cbegin(), m_lines.cend(), lines.cbegin());
    if (grew) {
        for (qsizetype i = m_lines.size(); i < lines.size(); ++i)
            appendPlainText(lines.at(i));
        if (m_lines.isEmpty()) // appendPlainText starts a paragraph even in an empty document
            setPlainText(lines.join(QLatin1Char('\n')));
    } else {
        setPlainText(lines.join(QLatin1Char('\n')));
    }
    const bool countChanged = lines.size() != m_lines.size();
    m_lines = lines;
    if (countChanged && !lines.isEmpty())
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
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
