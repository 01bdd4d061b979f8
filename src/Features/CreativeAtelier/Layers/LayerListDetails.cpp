/*
 * Derives the short texts and symbol names of the layers panel from project values, without
 * keeping any state. Sizes pass through a checked conversion to integers, and a layer without a
 * name borrows its kind's title.
 */
#include "Features/CreativeAtelier/Layers/LayerListDetails.h"

#include "Models/Enumeration.h"
#include "Platform/Localization.h"

#include <QStringList>
#include <cmath>

namespace vantle::LayerListDetails {

namespace {

// A side's integer part, or none when it is not finite or lies beyond a 64-bit integer.
std::optional<qint64> integerPart(double side) {
    // NaN has to be caught here: it fails both range comparisons below and would reach the cast.
    if (!std::isfinite(side))
        return std::nullopt;
    const double truncated = std::trunc(side);
    // 2^63 is exactly representable; every double below it converts without overflow.
    if (truncated >= 9223372036854775808.0 || truncated < -9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(truncated);
}

QString sideText(double side) {
    const std::optional<qint64> value = integerPart(side);
    return value ? QString::number(*value) : QStringLiteral("—");
}

} // namespace

QString windowDetail(const WindowSettings& window) {
    // Each side falls back by itself, so a width of 640.9 with an infinite height gives "640×—".
    return sideText(window.width) + QStringLiteral("×") + sideText(window.height);
}

QString appDetail(const QString& label) {
    // Only the comparison uses the lowercased copy; the cut is made in the original, which keeps
    // its case. One suffix of four characters goes, so "Tool.app.app" becomes "Tool.app" and a
    // bare ".app" becomes empty.
    if (label.toLower().endsWith(QStringLiteral(".app")))
        return label.left(label.size() - 4);
    return label;
}

QString backgroundDetail(const BackgroundSettings& background) {
    if (background.image)
        return localized("Image");
    return title(background.fill.kind());
}

QString kindSymbol(const LayerContent& content) {
    switch (content.kind()) {
    case LayerContent::Kind::text:
        return QStringLiteral("textformat");
    case LayerContent::Kind::shape:
        switch (content.asShape()->kind) {
        case ShapeKind::rectangle:
            return QStringLiteral("rectangle");
        case ShapeKind::ellipse:
            return QStringLiteral("circle");
        case ShapeKind::line:
            return QStringLiteral("line.diagonal");
        }
        // Reached only by a value outside the three shape kinds above.
        return QStringLiteral("rectangle");
    case LayerContent::Kind::arrow:
        return QStringLiteral("arrow.right");
    case LayerContent::Kind::image:
        return QStringLiteral("photo");
    }
    return {};
}

QString kindTitle(const LayerContent& content) {
    switch (content.kind()) {
    case LayerContent::Kind::text:
        return localized("Text");
    case LayerContent::Kind::shape:
        return title(content.asShape()->kind);
    case LayerContent::Kind::arrow:
        return localized("Arrow");
    case LayerContent::Kind::image:
        return localized("Image");
    }
    return {};
}

QString accessibilityValue(const DesignLayer& layer) {
    QStringList words;
    if (layer.isHidden)
        words << localized("hidden");
    if (layer.isLocked)
        words << localized("locked");
    // The order is fixed, so a layer with both flags reads "hidden, locked"; joining no words
    // gives an empty string.
    return words.join(QStringLiteral(", "));
}

QString shownName(const DesignLayer& layer) {
    // Only a truly empty name is replaced; one made of spaces is shown as it is.
    return layer.name.isEmpty() ? kindTitle(layer.content) : layer.name;
}

} // namespace vantle::LayerListDetails
