#include "Features/Setup/SetupStepIndicator.h"

#include "DesignSystem/Palette.h"
#include "Platform/Localization.h"

#include <QPainter>

namespace vantle {

namespace {
constexpr int kDot = 7;
constexpr int kSpacing = 6;
} // namespace

SetupStepIndicator::SetupStepIndicator(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setStep(SetupStep::welcome);
}

void SetupStepIndicator::setStep(SetupStep step) {
    m_step = step;
    setAccessibleName(localized("Step %1 of %2").arg(int(step) + 1).arg(int(kSetupSteps.size())));
    update();
}

QSize SetupStepIndicator::sizeHint() const {
    const int count = int(kSetupSteps.size());
    return {count * kDot + (count - 1) * kSpacing, kDot};
}

void SetupStepIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int top = (height() - kDot) / 2;
    for (SetupStep step : kSetupSteps) {
        painter.setBrush(
            DS::Palette::color(step == m_step ? DS::ColorToken::accent : DS::ColorToken::border));
        painter.drawEllipse(QRectF(int(step) * (kDot + kSpacing), top, kDot, kDot));
    }
}

} // namespace vantle
