#pragma once

#include "Features/Setup/SetupStep.h"

#include <QWidget>

namespace vantle {

// The row of dots under the setup wizard: one per step, the current one in the accent colour.
// A screen reader hears it as one element, "Step 2 of 4".
class SetupStepIndicator : public QWidget {
    Q_OBJECT

public:
    explicit SetupStepIndicator(QWidget* parent = nullptr);

    void setStep(SetupStep step);
    SetupStep step() const { return m_step; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SetupStep m_step = SetupStep::welcome;
};

} // namespace vantle
