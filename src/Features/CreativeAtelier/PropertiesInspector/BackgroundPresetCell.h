#pragma once

#include "Models/BackgroundPreset.h"

#include <QAbstractButton>

namespace vantle {

// One built-in background as a button without chrome: a swatch of its fill, 30 points high with
// corners of 5, over its name. The swatch carries an accent border while the preset's fill is the
// project's.
class BackgroundPresetCell : public QAbstractButton {
    Q_OBJECT

public:
    explicit BackgroundPresetCell(const BackgroundPreset& preset, QWidget* parent = nullptr);

    const BackgroundPreset& preset() const { return m_preset; }
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BackgroundPreset m_preset;
    bool m_current = false;
};

} // namespace vantle
