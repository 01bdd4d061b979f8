#include "DesignSystem/LinearProgress.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"
#include "Platform/LocalePercent.h"
#include "Platform/Localization.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPainter>
#include <cmath>

namespace vantle {

namespace {

// To assistive technology the bar is a progress bar whose value is the percentage done, from 0 to
// 100. An indeterminate bar has no value to give: it says it is busy, its value is
// indeterminate (the state a screen reader reads as "no percentage", where a bare 0 would be heard
// as 0 %), and its value text says in words that the work goes on.
class LinearProgressAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit LinearProgressAccessible(LinearProgress* bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return bar().valueText();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.busy = bar().isIndeterminate();
        state.checkStateMixed = bar().isIndeterminate();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override {
        const std::optional<double> percent = bar().percent();
        return percent ? QVariant(*percent) : QVariant();
    }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }

private:
    const LinearProgress& bar() const { return *static_cast<const LinearProgress*>(object()); }
};

QAccessibleInterface* linearProgressAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("vantle::LinearProgress") && object && object->isWidgetType())
        return new LinearProgressAccessible(static_cast<LinearProgress*>(object));
    return nullptr;
}

} // namespace

LinearProgress::LinearProgress(QWidget* parent) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(linearProgressAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_timer.setInterval(30);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % 100;
        update();
    });
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void LinearProgress::setFraction(std::optional<double> fraction) {
    if (fraction && !std::isfinite(*fraction))
        fraction.reset();
    if (fraction == m_fraction)
        return;
    const bool wasIndeterminate = isIndeterminate();
    m_fraction = fraction;
    if (QAccessible::isActive()) {
        // The state first, so that whoever reads the new value knows whether there is one.
        if (wasIndeterminate != isIndeterminate()) {
            QAccessible::State busy;
            busy.busy = true;
            busy.checkStateMixed = true;
            QAccessibleStateChangeEvent changed(this, busy);
            QAccessible::updateAccessibility(&changed);
        }
        QAccessibleValueChangeEvent changed(this, percent() ? QVariant(*percent()) : QVariant());
        QAccessible::updateAccessibility(&changed);
    }
    updateTimer();
    update();
}

std::optional<double> LinearProgress::percent() const {
    if (!m_fraction)
        return std::nullopt;
    return std::round(std::clamp(*m_fraction, 0.0, 1.0) * 100);
}

QString LinearProgress::valueText() const {
    if (!m_fraction)
        return localized("In progress");
    return localePercent(std::clamp(*m_fraction, 0.0, 1.0), locale());
}

void LinearProgress::updateTimer() {
    if (isVisible() && isIndeterminate())
        m_timer.start();
    else
        m_timer.stop();
}

void LinearProgress::showEvent(QShowEvent*) {
    updateTimer();
}

void LinearProgress::hideEvent(QHideEvent*) {
    m_timer.stop();
}

void LinearProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF track(0, (height() - 6) / 2.0, width(), 6);
    DS::fillRounded(painter, track, 3, DS::Palette::border());
    painter.save();
    painter.setClipPath(DS::roundedPath(track, 3));
    if (m_fraction) {
        const double share = std::clamp(*m_fraction, 0.0, 1.0);
        DS::fillRounded(painter, QRectF(track.left(), track.top(), track.width() * share, track.height()), 3,
                        DS::Palette::accent());
    } else {
        const double segment = track.width() * 0.3;
        const double x = -segment + (track.width() + segment) * (m_phase / 100.0);
        DS::fillRounded(painter, QRectF(x, track.top(), segment, track.height()), 3, DS::Palette::accent());
    }
    painter.restore();
}

} // namespace vantle
