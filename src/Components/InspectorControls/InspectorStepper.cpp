/*
 * Shows a number beside a − / + pair and turns clicks and keys into single steps. Both go through
 * stepBy(), which clamps, stores and shows the new value and then emits stepped; the owner's
 * setValue() stores and shows without emitting. Each of these ends its change of m_value with
 * refresh(), which brings the text and the buttons' enabled state in line. The stepper paints the
 * track, the divider and the focus ring; the buttons add their glyphs and pressed state on top.
 */
#include "Components/InspectorControls/InspectorStepper.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/NumberText.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/Typo.h"
#include "Platform/Localization.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace vantle {

namespace {

constexpr int kButtonWidth = 20;
constexpr int kHeight = 20;
constexpr qreal kRadius = 5;

// One half of the − / + pair, drawn as a glyph on the pair's track.
class StepButton : public QAbstractButton {
public:
    StepButton(bool up, QWidget* parent) : QAbstractButton(parent), m_up(up) {
        // The stepper itself takes the keyboard focus; its buttons are for the pointer and for
        // screen readers, which press them by name.
        setFocusPolicy(Qt::NoFocus);
        setAutoRepeat(true);
        setFixedSize(kButtonWidth, kHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by 1 with a radius smaller by 1, so the pressed fill stays inside the track's
        // border and follows its curve.
        if (isDown())
            DS::fillRounded(painter, QRectF(rect()).adjusted(1, 1, -1, -1), kRadius - 1,
                            DS::Palette::border());
        QColor ink = DS::Palette::primaryText();
        if (!isEnabled())
            ink = DS::Palette::tertiaryText();
        QPen pen(ink, 1.4);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const QPointF centre = QRectF(rect()).center();
        const qreal arm = 4;
        painter.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
        // Both halves draw the horizontal stroke; this second one turns the minus into a plus.
        if (m_up)
            painter.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
    }

private:
    bool m_up;
};

} // namespace

InspectorStepper::InspectorStepper(double value, double minimum, double maximum, double step, Format format,
                                   const QString& name, QWidget* parent)
    : QWidget(parent), m_value(value), m_minimum(minimum), m_maximum(maximum), m_step(step),
      m_format(format ? std::move(format) : Format([](double v) { return NumberText::format(v); })),
      m_text(new DSLabel(QString(), DS::FontToken::numeric, DS::ColorToken::primaryText)),
      m_down(new StepButton(false, this)), m_up(new StepButton(true, this)) {
    setAccessibleName(name);
    m_down->setAccessibleName(localized("Decrease"));
    m_up->setAccessibleName(localized("Increase"));
    m_down->setToolTip(localized("Decrease"));
    m_up->setToolTip(localized("Increase"));
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_text);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(0);
    pair->addWidget(m_down);
    pair->addWidget(m_up);
    row->addLayout(pair);
    // A held button repeats; each repeat is a click of its own, one step.
    connect(m_down, &QAbstractButton::clicked, this, [this] { stepBy(-1); });
    connect(m_up, &QAbstractButton::clicked, this, [this] { stepBy(1); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // paintEvent() reads the palette afresh each time, so a repaint is enough to take on a new
    // appearance.
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    refresh();
}

void InspectorStepper::setValue(double value) {
    m_value = value;
    refresh();
}

QString InspectorStepper::valueText() const {
    return m_text->text();
}

void InspectorStepper::stepBy(int direction) {
    // NaN from a hand-edited file steps from the range's end the button points away from.
    const double from = std::isnan(m_value) ? (direction > 0 ? m_minimum : m_maximum) : m_value;
    // The last step may be shorter: 15 in a range of 10 to 16 with a step of 4 goes up to 16, not
    // 19.
    const double next = std::clamp(from + direction * m_step, m_minimum, m_maximum);
    // The buttons are disabled at the ends but the keys aren't, so a key press at an end stops
    // here without a report.
    if (next == m_value)
        return;
    // Shown at once, as the owner will show it; a refusal comes back through setValue().
    m_value = next;
    refresh();
    Q_EMIT stepped(next);
}

void InspectorStepper::refresh() {
    m_text->setText(m_format(m_value));
    // NaN fails both comparisons below, which would disable both buttons; treating it apart keeps
    // them enabled, so the user can step back to a number.
    const bool known = !std::isnan(m_value);
    m_down->setEnabled(!known || m_value > m_minimum);
    m_up->setEnabled(!known || m_value < m_maximum);
}

void InspectorStepper::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Plus:
        stepBy(1);
        return;
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Minus:
        stepBy(-1);
        return;
    default:
        // The base class ignores the event, so other keys reach the parent widget.
        QWidget::keyPressEvent(event);
    }
}

void InspectorStepper::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The track comes from the buttons' laid-out geometry, so it stays under them wherever the
    // layout puts them; children paint after their parent, which keeps the glyphs on top.
    const QRectF pair = QRectF(m_down->geometry()).united(QRectF(m_up->geometry()));
    DS::fillRounded(painter, pair, kRadius, DS::Palette::field());
    DS::strokeInside(painter, pair, kRadius, DS::Palette::border(), 1);
    painter.setPen(QPen(DS::Palette::hairline(), 1));
    const qreal middle = m_up->geometry().left();
    painter.drawLine(QPointF(middle, pair.top() + 4), QPointF(middle, pair.bottom() - 4));
    if (hasFocus())
        DS::strokeFocusRing(painter, pair, kRadius);
}

} // namespace vantle
