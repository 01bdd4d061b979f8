#pragma once

#include "Components/TileButton.h"
#include "Models/BackgroundPreset.h"

namespace vantle {

// One built-in background on the Backgrounds page, a plain button as a whole: the preset's fill
// at 1.6 to 1 in a rounded rectangle with an arrow in the preset's foreground colour over it, and
// its name below. Highlighted while the pointer is over it.
class BackgroundPresetTile : public TileButton {
    Q_OBJECT

public:
    static constexpr qreal kSwatchRatio = 1.6;

    explicit BackgroundPresetTile(const BackgroundPreset& preset, QWidget* parent = nullptr);

    const BackgroundPreset& preset() const { return m_preset; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    BackgroundPreset m_preset;
};

} // namespace vantle
