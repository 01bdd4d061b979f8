#include "CanvasEngine/PreviewRenderer.h"

#include "CanvasEngine/BackgroundRenderer.h"
#include "CanvasEngine/DeviceFont.h"
#include "Platform/Images/WorkspaceIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vantle::PreviewRenderer {

namespace {

namespace WorkspaceIcons = platform::images::WorkspaceIcons;

// Icons are drawn at their pixel size up to this side, then scaled: Finder's largest icon is 512
// points, and a larger request must not become an allocation of gigabytes.
constexpr int kMaxIconPixels = 2048;

// The pixel side an icon is rasterised at for a box of `side` pixels; 0 when nothing is drawn.
int iconPixels(double side) {
    if (!std::isfinite(side) || side < 0.5)
        return 0;
    return int(std::min<double>(std::ceil(side), kMaxIconPixels));
}

// A picture scaled to the icon's pixel size first: Qt's smooth scaling averages all pixels,
// where drawing a 512-pixel icon straight into 64 would only sample a few of them.
QImage iconImage(const std::optional<QByteArray>& appIcon, int pixels) {
    if (appIcon) {
        if (const std::optional<QImage> decoded = BackgroundRenderer::cgImage(*appIcon))
            return decoded->scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return WorkspaceIcons::genericApplication(pixels);
}

double luminance(const RGBAColor& color) {
    return 0.2126 * color.red + 0.7152 * color.green + 0.0722 * color.blue;
}

RGBAColor average(const RGBAColor& a, const RGBAColor& b) {
    return {(a.red + b.red) / 2, (a.green + b.green) / 2, (a.blue + b.blue) / 2, (a.alpha + b.alpha) / 2};
}

RGBAColor representativeColour(const BackgroundFill& fill) {
    if (const BackgroundFill::Linear* linear = fill.asLinear())
        return average(linear->first, linear->second);
    if (const BackgroundFill::Radial* radial = fill.asRadial())
        return average(radial->first, radial->second);
    return fill.asSolid()->color;
}

struct LabelStyle {
    QFont font;
    QColor color;
    double width = 0;  // LW
    double gap = 0;    // G, between the icon's bottom edge and the label's top
    double height = 0; // LH
    bool drawable = false;
};

LabelStyle labelStyle(const DMGProject& project, double scale, double iconSide, bool light,
                      const QPaintDevice* device) {
    LabelStyle style;
    const double size = project.window.textSize * scale;
    style.drawable = DeviceFont::isDrawable(size);
    style.font.setFamilies({QStringLiteral("Sans Serif")});
    style.font.setStyleHint(QFont::SansSerif);
    style.font.setWeight(QFont::Normal);
    style.font.setHintingPreference(QFont::PreferNoHinting);
    if (style.drawable)
        style.font.setPointSizeF(size);
    style.font = DeviceFont::adapted(style.font, device);
    style.color = light ? QColor(Qt::white) : QColor::fromRgbF(0.1f, 0.1f, 0.1f);
    style.width = std::max(1.4 * iconSide, 120 * scale);
    style.gap = 9 * scale;
    const QFontMetricsF metrics(style.font, device);
    style.height = std::ceil(metrics.ascent() + metrics.descent() + 4 * scale);
    return style;
}

void drawItem(QPainter& painter, const FinderItemPlacement& item, double scale, double iconSide,
              const QImage& icon, const QImage& badge, const LabelStyle& label) {
    const QPointF centre(item.center.x * scale, item.center.y * scale);
    const QRectF iconBox(centre.x() - iconSide / 2, centre.y() - iconSide / 2, iconSide, iconSide);
    if (!icon.isNull())
        painter.drawImage(iconBox, icon);
    if (!badge.isNull())
        painter.drawImage(iconBox, badge);

    if (!label.drawable)
        return;
    const QRectF labelBox(centre.x() - label.width / 2, iconBox.bottom() + label.gap, label.width,
                          label.height);
    const QFontMetricsF metrics(label.font, painter.device());
    // One line, shortened in the middle so both the start and the end of the name stay visible.
    QString text = displayedLabel(item.label);
    text.replace(u'\n', u' ').replace(u'\r', u' ');
    const QString shown = metrics.elidedText(text, Qt::ElideMiddle, label.width);
    painter.setFont(label.font);
    painter.setPen(label.color);
    painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);
}

} // namespace

std::optional<QImage> render(const DMGProject& project, double scale, bool darkAppearance) {
    BackgroundRenderer::Options options;
    options.scale = scale;
    std::optional<QImage> background = BackgroundRenderer::render(project, options);
    if (!background)
        return std::nullopt;
    QImage image = std::move(*background);

    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);

    const double iconSide = project.window.iconSize * scale;
    const int pixels = iconPixels(iconSide);
    QImage appIcon, folderIcon, badge;
    if (pixels > 0) {
        appIcon = iconImage(project.appIconData(), pixels);
        folderIcon = WorkspaceIcons::folder(pixels);
        badge = WorkspaceIcons::aliasBadge(pixels);
    }
    const LabelStyle label = labelStyle(project, scale, std::max(0.0, iconSide),
                                        prefersLightLabels(project, darkAppearance), &image);

    drawItem(painter, project.appItem, scale, iconSide, appIcon, {}, label);
    drawItem(painter, project.applicationsItem, scale, iconSide, folderIcon, badge, label);
    painter.end();
    return image;
}

bool prefersLightLabels(const DMGProject& project, bool darkAppearance) {
    if (project.background.image)
        return darkAppearance;
    const double value = luminance(representativeColour(project.background.fill));
    return value < 0.45 || (darkAppearance && value < 0.6);
}

QString displayedLabel(const QString& label) {
    if (label.endsWith(QLatin1String(".app"), Qt::CaseInsensitive))
        return label.chopped(4);
    return label;
}

} // namespace vantle::PreviewRenderer
