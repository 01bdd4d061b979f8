/*
 * Turns a tool and a rectangle into a finished layer and hands it to the editor. The foreground
 * comes from the luminance of the project's fill and goes into the layer as it is made, so nothing
 * here recolours it when the background changes later. Tools that create nothing yield an empty
 * optional, which ends the add without a change.
 */
#include "Features/CreativeAtelier/LayerCreation.h"

#include "Features/Editing/LayerOps.h"
#include "Features/Editing/ProjectEditor.h"
#include "Platform/Localization.h"

#include <cmath>

namespace vantle::LayerCreation {

namespace {

DesignLayer decoration(const QString& name, const LayerContent& content, const CanvasRect& frame) {
    DesignLayer layer;
    layer.name = name;
    layer.content = content;
    layer.frame = frame;
    return layer;
}

} // namespace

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
        // Alpha is simply set to 1, since the weighted sum below does not read it.
        const auto mean = [](const RGBAColor& a, const RGBAColor& b) {
            return RGBAColor{(a.red + b.red) / 2, (a.green + b.green) / 2, (a.blue + b.blue) / 2, 1};
        };
        colour = fill.asLinear() ? mean(fill.asLinear()->first, fill.asLinear()->second)
                                 : mean(fill.asRadial()->first, fill.asRadial()->second);
    }
    return 0.2126 * colour.red + 0.7152 * colour.green + 0.0722 * colour.blue;
}

RGBAColor suggestedForeground(const DMGProject& project) {
    // A black fill has luminance 0 and gets the lighter grey, a white one has 1 and gets the
    // darker. Exactly 0.5 takes the darker grey too.
    return backgroundLuminance(project.background.fill) < 0.5 ? RGBAColor::fromBytes(161, 161, 166)
                                                              : RGBAColor::fromBytes(110, 110, 115);
}

std::optional<DesignLayer> makeLayer(CanvasTool tool, const QRectF& rect, const RGBAColor& foreground) {
    // Position and size are rounded separately, so the right edge may shift: left 10.4 and width
    // 20.4 become 10 and 20, an edge at 30 where 30.8 would have rounded to 31.
    const CanvasRect frame{std::round(rect.left()), std::round(rect.top()), std::round(rect.width()),
                           std::round(rect.height())};
    switch (tool) {
    case CanvasTool::text:
        return decoration(localized("Text"),
                          LayerContent::text({localized("Drag to Applications"), FontDesignOption::system,
                                              FontWeightOption::regular, 13, foreground,
                                              HorizontalAlignmentOption::center, 0}),
                          frame);
    case CanvasTool::rectangle:
        return DesignLayer::shape(ShapeKind::rectangle, frame);
    case CanvasTool::ellipse:
        return DesignLayer::shape(ShapeKind::ellipse, frame);
    case CanvasTool::line: {
        // The shape's own line grey gives way to the colour chosen for the background.
        DesignLayer layer = DesignLayer::shape(ShapeKind::line, frame);
        // The whole content is replaced, so the kind has to be given again; whatever else
        // DesignLayer::shape set on the layer stays.
        layer.content = LayerContent::shape({ShapeKind::line, std::nullopt, foreground, 2, 12});
        return layer;
    }
    case CanvasTool::arrow:
        return decoration(localized("Arrow"),
                          LayerContent::arrow({foreground, 3, ArrowHeadStyle::open, 14, 0, false}), frame);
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
