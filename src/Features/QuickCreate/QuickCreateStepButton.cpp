/*
 * Paints a step of the wizard by hand and tells screen readers the same thing in words. The step
 * is fixed at construction, while the phase comes from outside through setPhase(), which renews
 * the spoken description, the size and the picture together. sizeHint() and paintEvent() share the
 * same constants and titleFont(), so a change to the layout has to be made in both or the title
 * gets cut off.
 */
#include "Features/QuickCreate/QuickCreateStepButton.h"

#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/Typo.h"
#include "Platform/Localization.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace vantle {

namespace {
constexpr int kCircle = 18;
constexpr int kSpacing = 6;
constexpr int kFocusMargin = 3;
constexpr qreal kDisabledOpacity = 0.45;

// What the circle and its check mark show, for a screen reader: the title alone says neither.
QString stepDescription(QuickCreateStep step, QuickCreateStepButton::Phase phase) {
    // The enum counts from 0 and people from 1: configure has the value 2 and reads "Step 3 of 4".
    const QString position = localized("Step %1 of %2").arg(int(step) + 1).arg(int(kQuickCreateSteps.size()));
    switch (phase) {
    case QuickCreateStepButton::Phase::current:
        return localized("%1, current").arg(position);
    case QuickCreateStepButton::Phase::done:
        return localized("%1, completed").arg(position);
    case QuickCreateStepButton::Phase::later:
        break;
    }
    return position;
}
} // namespace

QuickCreateStepButton::QuickCreateStepButton(QuickCreateStep step, QWidget* parent)
    : QAbstractButton(parent), m_step(step) {
    const QString title = quickCreateStepTitle(step);
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(stepDescription(step, m_phase));
    // Reachable by Tab, but a click leaves the focus where it was, for instance in a number field
    // still being edited.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void QuickCreateStepButton::setPhase(Phase phase) {
    if (phase == m_phase)
        return;
    m_phase = phase;
    setAccessibleDescription(stepDescription(m_step, phase));
    updateGeometry(); // the current title is set in a heavier weight
    update();
}

QFont QuickCreateStepButton::titleFont() const {
    return m_phase == Phase::current ? DS::Typo::bodyMedium() : DS::Typo::body();
}

QSize QuickCreateStepButton::sizeHint() const {
    const QFontMetrics metrics(titleFont());
    // Comes to 30 pixels plus the title's width (3 + 18 + 6 + 3), and at least 24 in height, which
    // leaves room for the focus ring on every side.
    return {kFocusMargin * 2 + kCircle + kSpacing + metrics.horizontalAdvance(text()),
            kFocusMargin * 2 + qMax(kCircle, metrics.height())};
}

void QuickCreateStepButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);

    const QRectF circle(kFocusMargin, (height() - kCircle) / 2.0, kCircle, kCircle);
    QColor fill = DS::Palette::raised();
    QColor mark = DS::Palette::secondaryText();
    if (m_phase == Phase::current) {
        fill = DS::Palette::accent();
        mark = Qt::white;
    } else if (m_phase == Phase::done) {
        fill = DS::Palette::accent();
        fill.setAlphaF(0.18);
        mark = DS::Palette::accent();
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    if (m_phase == Phase::done) {
        // A bold check of about the 9-point glyph's size, drawn here to need no icon.
        QPainterPath check;
        // The offsets are for an 18-pixel circle: with its left edge at 3, the check runs from x =
        // 8.5 to 15.5, inside 3 to 21. They do not scale, so changing kCircle means redrawing the
        // check.
        check.moveTo(circle.left() + 5.5, circle.center().y() + 0.2);
        check.lineTo(circle.left() + 8, circle.center().y() + 2.7);
        check.lineTo(circle.left() + 12.5, circle.center().y() - 2.6);
        painter.setPen(QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(check);
    } else {
        painter.setPen(mark);
        painter.setFont(DS::Typo::system(10, QFont::DemiBold));
        painter.drawText(circle, Qt::AlignCenter, QString::number(int(m_step) + 1));
    }

    painter.setFont(titleFont());
    painter.setPen(m_phase == Phase::current ? DS::Palette::primaryText() : DS::Palette::secondaryText());
    // A QRectF's right edge is exactly left plus width, so the circle ends at 21 and the title
    // starts at 27.
    const QRectF title(circle.right() + kSpacing, 0, width() - circle.right() - kSpacing, height());
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, text());

    if (hasFocus()) {
        // Undoes any dimming set above, so the ring is drawn at full strength; the inset keeps its
        // stroke within the widget.
        painter.setOpacity(1);
        DS::strokeFocusRing(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 6);
    }
}

} // namespace vantle
