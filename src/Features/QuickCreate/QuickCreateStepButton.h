#pragma once

#include "Features/QuickCreate/QuickCreateStep.h"

#include <QAbstractButton>

namespace vantle {

// One step of the wizard's stepper: a small circle and the step's title. The circle of the current
// step is accent-filled with its number in white, a done step's is a faint accent with a check
// mark, a later step's is raised with its number in the secondary text colour. The whole row is
// the click target.
class QuickCreateStepButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Phase { done, current, later };

    explicit QuickCreateStepButton(QuickCreateStep step, QWidget* parent = nullptr);

    QuickCreateStep step() const { return m_step; }
    Phase phase() const { return m_phase; }
    void setPhase(Phase phase);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;

    QuickCreateStep m_step;
    Phase m_phase = Phase::later;
};

} // namespace vantle
