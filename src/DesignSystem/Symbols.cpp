#include "DesignSystem/Symbols.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <utility>

namespace vantle::Symbols {
namespace {

// Symbol name → icon of the freedesktop theme. The icons are copied from the breeze theme into
// the resource ":/symbols/<icon>.svg" by the build (src/DesignSystem/CMakeLists.txt lists them).
const std::pair<const char*, const char*> kTable[] = {
    {"checkmark.circle.fill", "vcs-normal"},
    {"checkmark.circle", "dialog-ok-apply"},
    {"plus.square", "document-new"},
    {"circle", "draw-circle"},
    {"xmark.octagon.fill", "window-close"},
    {"exclamationmark.triangle.fill", "emblem-warning"},
    {"exclamationmark.triangle", "emblem-warning"},
    {"info.circle.fill", "help-about"},
    {"minus.circle", "process-stop"},
    {"stop.circle", "dialog-cancel"},
    {"xmark.seal", "security-low"},
    {"checkmark.seal", "security-medium"},
    {"checkmark.seal.fill", "security-high"},
    {"app.dashed", "document-import"},
    {"externaldrive", "drive-harddisk"},
    {"chevron.right", "arrow-right"},
    {"arrow.left.and.right", "transform-move-horizontal"},
    {"minus.magnifyingglass", "zoom-out"},
    {"plus.magnifyingglass", "zoom-in"},
    {"cursorarrow", "cursor-arrow"},
    // The layers panel's rows and buttons.
    {"macwindow", "window"},
    {"app.badge", "application-x-executable"},
    {"folder", "folder"},
    {"square.fill.on.square.fill", "dialog-layers"},
    {"textformat", "draw-text"},
    {"rectangle", "draw-rectangle"},
    {"line.diagonal", "draw-line"},
    {"arrow.right", "draw-arrow"},
    {"photo", "insert-image"},
    {"square.grid.3x3", "view-grid"},
    // The sidebar's pages.
    {"house", "go-home"},
    {"clock", "clock"},
    {"square.grid.2x2", "view-grid"},
    {"bolt", "flash"},
    {"hammer", "run-build"},
    {"paintbrush.pointed", "draw-brush"},
    {"square.and.arrow.up", "document-export"},
    {"checklist", "view-task"},
    {"photo.on.rectangle", "viewimage"},
    {"photo.stack", "view-preview"},
    {"slider.horizontal.3", "configure"},
    {"gearshape", "settings-configure"},
    // The Settings window's other tabs.
    {"square.dashed", "select-rectangular"},
    {"wrench.and.screwdriver", "tools"},
    {"questionmark.circle", "help-contents"},
    {"shippingbox", "package"},
    {"dot.squareshape.split.2x2", "snap-nodes-cusp"},
    {"ruler", "measure"},
    {"sun.max", "brightness-high"},
    {"moon", "brightness-low"},
    {"arrow.up.left.and.arrow.down.right", "transform-scale"},
    {"lock.fill", "object-locked"},
    {"lock.open", "object-unlocked"},
    {"eye", "view-visible"},
    {"eye.slash", "view-hidden"},
    {"plus", "list-add"},
    // The inspector's headers and rows.
    {"square.on.square", "edit-copy"},
    {"arrow.up.and.down", "transform-move-vertical"},
    {"app", "application-x-executable"},
    {"textformat.size", "format-font-size-more"},
    {"paintbrush", "draw-brush"},
    {"bold", "format-text-bold"},
    {"paintpalette", "draw-watercolor"},
    {"text.alignleft", "format-justify-left"},
    {"text.aligncenter", "format-justify-center"},
    {"text.alignright", "format-justify-right"},
    {"character", "text_letter_spacing"},
    {"rotate.right", "object-rotate-right"},
    {"circle.lefthalf.filled", "edit-opacity"},
    {"lock", "object-locked"},
    // The export options, the Export page and the Validation page.
    {"xmark.circle.fill", "window-close"},
    // Drawn 22 points high on the Validation page: the theme's 22-pixel drawing stays sharp there.
    {"externaldrive", "drive-harddisk"},
};

QByteArray iconSource(const QString& icon) {
    static QHash<QString, QByteArray> cache;
    auto found = cache.constFind(icon);
    if (found != cache.constEnd())
        return *found;
    QFile file(QStringLiteral(":/symbols/") + icon + QStringLiteral(".svg"));
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    cache.insert(icon, bytes);
    return bytes;
}

} // namespace

QString iconName(const QString& symbol) {
    for (const auto& [name, icon] : kTable) {
        if (symbol == QLatin1String(name))
            return QString::fromLatin1(icon);
    }
    return {};
}

QStringList knownSymbols() {
    QStringList result;
    for (const auto& entry : kTable)
        result << QString::fromLatin1(entry.first);
    return result;
}

QPixmap pixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio) {
    const QString icon = iconName(symbol);
    if (icon.isEmpty() || size <= 0 || !color.isValid())
        return {};
    const QString key = QStringLiteral("vantle-symbol:%1:%2:%3:%4")
                            .arg(icon)
                            .arg(size)
                            .arg(color.rgba(), 8, 16)
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    // The theme's monochrome icons paint their foreground with currentColor; giving that the
    // token's colour tints the icon while white cut-outs (the check in a filled circle) stay.
    QByteArray source = iconSource(icon);
    if (source.isEmpty())
        return {};
    source.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(source);
    if (!renderer.isValid())
        return {};
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QPixmap result(pixels, pixels);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(color.alphaF());
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    }
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

QPixmap genericAppIcon(int size, qreal devicePixelRatio) {
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QSvgRenderer renderer(QStringLiteral(":/symbols/generic-app.svg"));
    QPixmap result(pixels, pixels);
    result.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    }
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color) {
    const qreal side = qMin(rect.width(), rect.height());
    if (side <= 0)
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QPixmap image = pixmap(symbol, qCeil(side), color, ratio);
    if (image.isNull())
        return;
    const QRectF target(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.drawPixmap(target, image, QRectF(0, 0, image.width(), image.height()));
}

} // namespace vantle::Symbols
