/*
 * Paints the parts of the window preview through a caller's painter, multiplying the project's
 * window points by the scene's scale to get screen points. Each paint function saves and restores
 * the painter's state, so pens, fonts and hints don't leak into the next. `scene.project` is
 * dereferenced unchecked and must be set, whereas a missing background, app icon or device has a
 * fallback. Lengths and font sizes are checked before use, since the project may hold unusable
 * numbers.
 */
#include "Features/CreativeAtelier/Canvas/FinderWindowPainter.h"

#include "CanvasEngine/DeviceFont.h"
#include "CanvasEngine/PreviewRenderer.h"
#include "DesignSystem/Typo.h"
#include "Features/CreativeAtelier/Canvas/CanvasGeometry.h"
#include "Platform/Images/WorkspaceIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vantle::FinderWindowPainter {

namespace icons = platform::images::WorkspaceIcons;

namespace {

// Caps a window length before scaling, but an icon's side after it.
constexpr double kMaxLength = 16384;

// A font of `size` screen points on the device, or none when the size cannot be drawn.
std::optional<QFont> deviceFont(double size, QFont::Weight weight, const QPaintDevice* device) {
    if (!DeviceFont::isDrawable(size))
        return std::nullopt;
    QFont font(DS::Typo::kUIFamily);
    font.setPointSizeF(size);
    font.setWeight(weight);
    return DeviceFont::adapted(font, device);
}

// Icons are drawn from a bitmap at the device's pixel size, so they stay sharp at every zoom.
int iconPixels(double side, const QPaintDevice* device) {
    // A side of 64 on a device with ratio 2 asks for 128 pixels. Above 1024 the bitmap stops
    // growing and drawing stretches it.
    const double ratio = device ? device->devicePixelRatioF() : 1.0;
    return static_cast<int>(std::clamp(std::ceil(side * ratio), 1.0, 1024.0));
}

void paintFinderItem(QPainter& painter, const Scene& scene, FinderItemKind kind) {
    const DMGProject& project = *scene.project;
    const FinderItemPlacement& placement = CanvasGeometry::item(project, kind);
    const double s = scene.scale;
    const double side = project.window.iconSize * s;
    // An unusable icon size leaves out the whole item, label included, rather than being clamped
    // as window lengths are.
    if (!std::isfinite(side) || side <= 0 || side > kMaxLength)
        return;

    const std::optional<QFont> font = deviceFont(project.window.textSize * s, QFont::Normal, scene.device);
    // Without a drawable font the label takes no height and is skipped, but the icon is still
    // painted.
    const double labelHeight = font ? QFontMetricsF(*font).height() : 0;
    const double stackHeight = side + 9 * s + labelHeight;
    // `placement.center` is the icon's centre, while the stack of icon, gap and label is laid out
    // round its own centre, hence the shift down by half of the gap plus a nominal label height of
    // 1.25 text sizes. With text size 12 and scale 1 that is (15 + 9) / 2 = 12; a 100-point icon
    // with a 15-point label makes a stack of 124, so the icon starts 12 - 62 = -50 from
    // `placement.center.y`, exactly centred on it. A font whose real height differs moves the icon
    // by half the difference.
    const QPointF centre(placement.center.x * s,
                         (placement.center.y + (1.25 * project.window.textSize + 9) / 2) * s);
    const QRectF icon(centre.x() - side / 2, centre.y() - stackHeight / 2, side, side);

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int pixels = iconPixels(side, scene.device);
    if (kind == FinderItemKind::applications) {
        painter.drawImage(icon, icons::folder(pixels));
        // Goes over the folder in the same rectangle, so it has to be drawn second.
        painter.drawImage(icon, icons::aliasBadge(pixels));
    } else {
        painter.drawImage(icon, scene.appIcon ? *scene.appIcon : icons::genericApplication(pixels));
    }
    if (font) {
        // The 120-point minimum applies to icons below about 86 points; a 100-point icon gets 140.
        // Longer labels lose their middle, which keeps the start and the end readable.
        const double width = std::max(1.4 * side, 120 * s);
        const QRectF label(centre.x() - width / 2, icon.bottom() + 9 * s, width, labelHeight);
        painter.setFont(*font);
        painter.setPen(scene.previewDark ? QColor(255, 255, 255) : QColor::fromRgbF(0.1f, 0.1f, 0.1f));
        const QString text = QFontMetricsF(*font).elidedText(PreviewRenderer::displayedLabel(placement.label),
                                                             Qt::ElideMiddle, width);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    painter.restore();
}

} // namespace

QString title(const DMGProject& project) {
    const QString volume = project.export_.volumeName.trimmed();
    if (!volume.isEmpty())
        return volume;
    if (project.app)
        return project.app->name;
    return QStringLiteral("App");
}

double usableLength(double points) {
    // Needed before the clamp, which would hand NaN back unchanged; infinity also becomes 1 here,
    // not the maximum.
    if (!std::isfinite(points))
        return 1;
    return std::clamp(points, 1.0, kMaxLength);
}

void paintTitleBar(QPainter& painter, const Scene& scene) {
    const double s = scene.scale;
    const double width = usableLength(scene.project->window.width) * s;
    const double height = CanvasGeometry::kTitleBar * s;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, width, height),
                     QColor::fromRgbF(scene.previewDark ? 0.17f : 0.97f, scene.previewDark ? 0.17f : 0.97f,
                                      scene.previewDark ? 0.17f : 0.97f));

    // The three window buttons, in Finder's red, yellow and green.
    static const QColor kButtons[] = {QColor::fromRgbF(1.0f, 0.37f, 0.34f),
                                      QColor::fromRgbF(1.0f, 0.74f, 0.18f),
                                      QColor::fromRgbF(0.16f, 0.79f, 0.25f)};
    // At scale 1 the buttons start at 12, 32 and 52: a diameter of 12 plus a gap of 8 each time.
    const double diameter = 12 * s;
    double x = 12 * s;
    painter.setPen(Qt::NoPen);
    for (const QColor& colour : kButtons) {
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(x, (height - diameter) / 2, diameter, diameter));
        x += diameter + 8 * s;
    }

    const double iconSide = 15 * s;
    const std::optional<QFont> font = deviceFont(13 * s, QFont::DemiBold, scene.device);
    QString text;
    double textWidth = 0;
    if (font) {
        const QFontMetricsF metrics(*font);
        // A window narrower than 120 points leaves no room for text, and the maximum keeps the
        // width from going negative.
        text = metrics.elidedText(title(*scene.project), Qt::ElideRight, std::max(0.0, width - 120 * s));
        textWidth = metrics.horizontalAdvance(text);
    }
    // Icon and title are centred as one row, so the text has to be elided and measured before the
    // icon can be placed.
    const double rowWidth = iconSide + 5 * s + textWidth;
    const double left = (width - rowWidth) / 2;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF icon(left, (height - iconSide) / 2, iconSide, iconSide);
    painter.drawImage(icon, scene.appIcon ? *scene.appIcon
                                          : icons::genericApplication(iconPixels(iconSide, scene.device)));
    if (font) {
        painter.setFont(*font);
        painter.setPen(scene.previewDark ? QColor::fromRgbF(1, 1, 1, 0.85f)
                                         : QColor::fromRgbF(0, 0, 0, 0.8f));
        painter.drawText(QRectF(icon.right() + 5 * s, 0, textWidth + 1, height),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    painter.restore();
}

void paintBackground(QPainter& painter, const Scene& scene) {
    const double s = scene.scale;
    const QRectF area(0, 0, usableLength(scene.project->window.width) * s,
                      usableLength(scene.project->window.height) * s);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The bitmap is stretched to the content area whatever its own proportions; the placeholder is
    // translucent, so what was painted beneath shows through.
    if (scene.background)
        painter.drawImage(area, *scene.background);
    else
        painter.fillRect(area, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.2f));
    painter.restore();
}

void paintFinderItems(QPainter& painter, const Scene& scene) {
    // The applications link comes second and covers the app where the two overlap.
    paintFinderItem(painter, scene, FinderItemKind::appIcon);
    paintFinderItem(painter, scene, FinderItemKind::applications);
}

} // namespace vantle::FinderWindowPainter
