/*
 * Shows a colour as hex text and a clickable well, and edits it through a picker. A click opens
 * the picker with the current colour; each colour it reports is stored, shown and then sent out
 * with `changed`. Colours set from outside take the same steps but emit nothing, so an owner may
 * answer `changed` with `setColor` without a loop. The well button reads the colour from its owner
 * whenever it paints.
 */
#include "Components/InspectorControls/ColorWell.h"

#include "Components/InspectorControls/ColorPicker.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"
#include "Platform/Localization.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

namespace vantle {

namespace {

// Brings a component into range: 1.2 becomes 1, -0.1 becomes 0, and NaN, which clamp would pass
// through, becomes 0.
float unit(double component) {
    return std::isnan(component) ? 0.0f : float(std::clamp(component, 0.0, 1.0));
}

// The well: the colour in a rounded square, over a checkerboard where it is translucent.
class WellButton : public QAbstractButton {
public:
    explicit WellButton(const ColorWell* owner) : m_owner(owner) {
        setFixedSize(36, 20);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(localized("Color"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = DS::roundedPath(box, 4);
        painter.setClipPath(shape);
        painter.fillRect(box, Qt::white);
        const QColor check(204, 204, 204);
        for (int y = 0; y < height(); y += 5) {
            // Every second row starts 5 pixels in: at y = 0 the grey squares begin at x = 0, 10,
            // 20, at y = 5 at x = 5, 15, 25.
            for (int x = (y / 5) % 2 * 5; x < width(); x += 10)
                painter.fillRect(QRectF(x, y, 5, 5), check);
        }
        painter.fillRect(box, ColorWell::toColor(m_owner->color()));
        // The outline follows the full rectangle, half a pixel outside the clip, which would cut
        // into it.
        painter.setClipping(false);
        DS::strokeInside(painter, rect(), 4, DS::Palette::border(), 1);
        if (hasFocus())
            DS::strokeInside(painter, rect(), 4, DS::Palette::accent(), 2);
    }

private:
    const ColorWell* m_owner;
};

} // namespace

ColorWell::ColorWell(const RGBAColor& color, bool supportsOpacity, QWidget* parent)
    : QWidget(parent), m_color(color), m_supportsOpacity(supportsOpacity),
      m_hex(new DSLabel(color.hexString(), DS::FontToken::mono, DS::ColorToken::secondaryText)),
      m_well(new WellButton(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_hex->setSelectable(true);
    row->addWidget(m_hex);
    row->addWidget(m_well);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_well, &QAbstractButton::clicked, this, &ColorWell::openPicker);
    setPicker(new DialogColorPicker);
}

ColorWell::~ColorWell() {
    // Closed while this object is still a ColorWell, so an open dialog's end still goes out as
    // `pickingEnded`.
    if (m_picker)
        m_picker->close();
}

void ColorWell::setPicker(ColorPicker* picker) {
    // The old picker is deleted first, so the new one must be a different object, and not null.
    delete m_picker;
    m_picker = picker;
    picker->setParent(this);
    connect(picker, &ColorPicker::colorPicked, this, [this](const QColor& picked) {
        const RGBAColor color = fromColor(picked);
        m_color = color;
        m_hex->setFullText(color.hexString());
        m_well->update();
        Q_EMIT changed(color);
    });
    connect(picker, &ColorPicker::closed, this, &ColorWell::pickingEnded);
}

void ColorWell::setColor(const RGBAColor& color) {
    m_color = color;
    m_hex->setFullText(color.hexString());
    m_well->update();
}

void ColorWell::retarget(const RGBAColor& color) {
    // Closing comes first: an open dialog emits `pickingEnded` during this call, and its listeners
    // still find the old target's colour in `color()`.
    if (m_picker && m_picker->isOpen())
        m_picker->close();
    setColor(color);
}

QString ColorWell::hexText() const {
    return m_hex->fullText();
}

void ColorWell::openPicker() {
    if (m_picker)
        m_picker->open(toColor(m_color), m_supportsOpacity, this);
}

RGBAColor ColorWell::fromColor(const QColor& color) {
    if (!color.isValid())
        return RGBAColor{0, 0, 0, 1};
    const QColor rgb = color.toRgb();
    return RGBAColor{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

QColor ColorWell::toColor(const RGBAColor& color) {
    return QColor::fromRgbF(unit(color.red), unit(color.green), unit(color.blue), unit(color.alpha));
}

} // namespace vantle
