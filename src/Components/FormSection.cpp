/*
 * Lays out a titled group of form rows and draws the group's background with its separators. Rows
 * added to a section go into the group's layout, which makes them children of the group; at paint
 * time the group walks those children to place the hairlines. Showing, hiding or adding a row
 * therefore needs no separate list of lines.
 */
#include "Components/FormSection.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr qreal kGroupRadius = 10;
constexpr int kRowPadding = FormRow::kPadding;

// The raised group behind the rows, with a hairline between each two rows that show.
class RowGroup : public QWidget {
public:
    explicit RowGroup(QWidget* parent) : QWidget(parent) {
        connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        DS::fillRounded(painter, rect(), kGroupRadius, DS::Palette::raised());
        bool first = true;
        // The layout is among the children too and is passed over by the cast. A line goes into
        // the one-pixel gap above a row, except for the first row not hidden: with rows A, B, C
        // and B hidden, one line is drawn, above C.
        for (QObject* child : children()) {
            auto* row = qobject_cast<QWidget*>(child);
            if (!row || row->isHidden())
                continue;
            if (!first)
                painter.fillRect(QRectF(kRowPadding, row->y() - 1, width() - 2 * kRowPadding, 1),
                                 DS::Palette::hairline());
            first = false;
        }
    }
};

} // namespace

FormRow::FormRow(const QString& label, QWidget* control, QWidget* parent)
    : QWidget(parent), m_control(control), m_lines(new QVBoxLayout(this)), m_line(new QHBoxLayout) {
    m_lines->setContentsMargins(kRowPadding, 6, kRowPadding, 6);
    m_lines->setSpacing(4);
    QHBoxLayout* line = m_line;
    line->setSpacing(12);
    if (!label.isEmpty()) {
        m_label = new DSLabel(label, DS::FontToken::body, DS::ColorToken::primaryText);
        m_label->setWordWrap(true);
        line->addWidget(m_label, 1);
    }
    if (control) {
        // The row owns the control from here on.
        control->setParent(this);
        // Beside a label the control keeps its own width and the label takes the spare width;
        // alone, the control stretches.
        line->addWidget(control, m_label ? 0 : 1, Qt::AlignVCenter);
    }
    m_lines->addLayout(line);
    setMinimumHeight(kMinimumHeight);
}

void FormRow::addBelow(QWidget* widget) {
    m_lines->addWidget(widget);
}

void FormRow::expandControl() {
    // Without a label the control already has the stretch.
    if (!m_label || !m_control)
        return;
    m_label->setWordWrap(false);
    m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_line->setStretchFactor(m_label, 0);
    m_line->setStretchFactor(m_control, 1);
}

void FormRow::changeEvent(QEvent* event) {
    // Qt sends this event also when a parent is disabled, and `isEnabled` counts the parents, so
    // disabling the whole section dims its labels.
    if (event->type() == QEvent::EnabledChange && m_label)
        m_label->setColorToken(isEnabled() ? DS::ColorToken::primaryText : DS::ColorToken::tertiaryText);
    QWidget::changeEvent(event);
}

// `m_rows` is built on `m_group`, so the group must stay declared before it.
FormSection::FormSection(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(new DSLabel(title, DS::FontToken::headline, DS::ColorToken::primaryText)),
      m_group(new RowGroup(this)), m_rows(new QVBoxLayout(m_group)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Lines the title up with the labels inside the padded rows.
    m_title->setContentsMargins(kRowPadding, 0, 0, 0);
    column->addWidget(m_title);
    // A form under a header of its own needs no title of its own.
    m_title->setVisible(!title.isEmpty());
    column->addWidget(m_group);
    m_rows->setContentsMargins(0, 2, 0, 2);
    m_rows->setSpacing(1); // room for the hairline between two rows
}

QString FormSection::title() const {
    return m_title->fullText();
}

FormRow* FormSection::addRow(const QString& label, QWidget* control) {
    auto* row = new FormRow(label, control);
    addRow(row);
    return row;
}

void FormSection::addRow(QWidget* row) {
    // The layout belongs to the group, so the row becomes the group's child, which its painting
    // relies on.
    m_rows->addWidget(row);
}

} // namespace vantle
