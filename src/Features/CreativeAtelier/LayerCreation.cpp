#include "Features/CreativeAtelier/LayerCreation.h"

#include "Features/CreativeAtelier/LayerOps.h"
#include "Features/Shell/ProjectEditor.h"
#include "Platform/Localization.h"

#include <cmath>

namespace vantle::LayerCreation {

QSizeF defaultSize(CanvasTool tool) {
    switch (tool) {
    case CanvasTool::text:
        return {240, 28};
    case CanvasTool::line:
        return {160, 8};
    case CanvasTool::arrow:
        return {120, 28};
    case CanvasTool::rectangle:
    case CanvasTool::ellipse:
    case CanvasTool::select:
    case CanvasTool::image:
        break;
    }
    return {120, 80};
}

double backgroundLuminance(const BackgroundFill& fill) {
    RGBAColor colour;
    if (const BackgroundFill::Solid* solid = fill.asSolid()) {
        colour = solid->color;
    } else {
        const auto mean = [](const RGBAColor& a, const RGBAColor& b) {
            return RGBAColor{(a.red + b.red) / 2, (a.green + b.green) / 2, (a.blue + b.blue) / 2, 1};
        };
        colour = fill.asLinear() ? mean(fill.asLinear()->first, fill.asLinear()->second)
                                 : mean(fill.asRadial()->first, fill.asRadial()->second);
    }
    return 0.2126 * colour.red + 0.7152 * colour.green + 0.0722 * colour.blue;
}

RGBAColor suggestedForeground(const DMGProject& project) {
    return backgroundLuminance(project.background.fill) < 0.5 ? RGBAColor::fromBytes(161, 161, 166)
                                                              : RGBAColor::fromBytes(110, 110, 115);
}

std::optional<DesignLayer> makeLayer(CanvasTool tool, const QRectF& rect, const RGBAColor& foreground) {
    const CanvasRect frame{std::round(rect.left()), std::round(rect.top()), std::round(rect.width()),
                           std::round(rect.height())};
    DesignLayer layer;
    switch (tool) {
    case CanvasTool::text: {
        TextStyle style;
        style.text = localized("Drag to Applications");
        style.size = 13;
        style.color = foreground;
        layer.name = localized("Text");
        layer.content = LayerContent::text(style);
        layer.frame = frame;
        return layer;
    }
    case CanvasTool::rectangle:
        return DesignLayer::shape(ShapeKind::rectangle, frame);
    case CanvasTool::ellipse:
        return DesignLayer::shape(ShapeKind::ellipse, frame);
    case CanvasTool::line: {
        layer = DesignLayer::shape(ShapeKind::line, frame);
        ShapeStyle* style = layer.content.asShape();
        style->fill.reset();
        style->stroke = foreground;
        style->strokeWidth = 2;
        style->cornerRadius = 12;
        return layer;
    }
    case CanvasTool::arrow: {
        ArrowStyle style;
        style.color = foreground;
        style.thickness = 3;
        style.head = ArrowHeadStyle::open;
        style.headSize = 14;
        style.bend = 0;
        style.dashed = false;
        layer.name = localized("Arrow");
        layer.content = LayerContent::arrow(style);
        layer.frame = frame;
        return layer;
    }
    case CanvasTool::select:
    case CanvasTool::image:
        break;
    }
    return std::nullopt;
}

void addLayer(CanvasTool tool, const QRectF& rect, ProjectEditor& editor, WorkspaceState& workspace) {
    if (const std::optional<DesignLayer> layer = makeLayer(tool, rect, suggestedForeground(editor.project())))
        LayerOps::add(*layer, editor, workspace);
}

} // namespace vantle::LayerCreation
