#include "Features/Library/BackgroundPresetTile.h"

#include "Components/FillSwatch.h"
#include "Components/InspectorControls/ColorWell.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/PicturePainting.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>
#include <cmath>

namespace vantle {

namespace {

constexpr qreal kRadius = 8;
constexpr int kArrowSize = 22;

// A plain "→" filling `box`, stroked in `color` like a symbol of regular weight. The icon theme
// has no such arrow: its right arrows are chevrons, and its arrow tool is a diagonal with handles.
void paintRightArrow(QPainter& painter, const QRectF& box, const QColor& color) {
    const qreal size = box.width();
    const qreal y = box.center().y();
    const qreal left = box.left() + 0.12 * size;
    const qreal tip = box.right() - 0.12 * size;
    const qreal head = 0.32 * size;
    QPainterPath arrow;
    arrow.moveTo(left, y);
    arrow.lineTo(tip, y);
    arrow.moveTo(tip - head, y - head);
    arrow.lineTo(tip, y);
    arrow.lineTo(tip - head, y + head);
    // One stroke of the whole path: where the shaft meets the head a translucent colour is not
    // painted twice.
    painter.strokePath(arrow, QPen(color, 0.085 * size, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// The preset's fill at the tile's ratio; the arrow shows how text and arrows read on it. Faded
// with the tile while no project can take it.
class PresetSwatch : public QWidget {
public:
    explicit PresetSwatch(const BackgroundPreset& preset) : m_preset(preset) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return int(std::lround(width / BackgroundPresetTile::kSwatchRatio));
    }
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (isEnabled()) {
            paintSwatch(painter);
            return;
        }
        // Faded as one picture: faded stroke by stroke, the arrow would sink into the fill.
        const qreal ratio = devicePixelRatioF();
        QPixmap layer(size() * ratio);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        {
            QPainter layerPainter(&layer);
            paintSwatch(layerPainter);
        }
        painter.setOpacity(DSButton::kDisabledOpacity);
        painter.drawPixmap(0, 0, layer);
    }

private:
    void paintSwatch(QPainter& painter) const {
        const QRectF area = rect();
        const QColor arrow = ColorWell::toColor(m_preset.foreground);
        const QRectF symbol(area.center().x() - kArrowSize / 2.0, area.center().y() - kArrowSize / 2.0,
                            kArrowSize, kArrowSize);
        DS::paintRoundedPicture(
            painter, area, kRadius,
            [&](QPainter& picture) {
                FillSwatch::paint(picture, area, m_preset.fill);
                paintRightArrow(picture, symbol, arrow);
            },
            true);
    }

    BackgroundPreset m_preset;
};

} // namespace

BackgroundPresetTile::BackgroundPresetTile(const BackgroundPreset& preset, QWidget* parent)
    : TileButton(preset.name, parent), m_preset(preset) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    column()->addWidget(new PresetSwatch(preset));
    auto* name = new DSLabel(preset.name, DS::FontToken::bodyMedium, DS::ColorToken::primaryText);
    name->setTrailingElision(1);
    column()->addWidget(name);
    passPointerToTile();
}

int BackgroundPresetTile::heightForWidth(int width) const {
    return layout()->totalHeightForWidth(width);
}

QSize BackgroundPresetTile::sizeHint() const {
    return {216, heightForWidth(216)};
}

} // namespace vantle
