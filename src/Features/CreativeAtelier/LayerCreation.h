#pragma once

#include "Features/Editing/CanvasTool.h"
#include "Models/DMGProject.h"
#include "Models/RGBAColor.h"

#include <QRectF>
#include <QSizeF>
#include <optional>

// The layers the creation tools and the canvas menu's "Add" items make.
namespace vantle {
class ProjectEditor;
class WorkspaceState;
} // namespace vantle

namespace vantle::LayerCreation {

// The size of a layer made by a click (or the canvas menu): text 240 × 28, rectangle and
// ellipse 120 × 80, line 160 × 8, arrow 120 × 28, any other tool 120 × 80.
QSizeF defaultSize(CanvasTool tool);

// 0.2126 R + 0.7152 G + 0.0722 B of the fill's stored components (no gamma, alpha ignored);
// a gradient counts as the mean of its two colours; the background picture never counts.
double backgroundLuminance(const BackgroundFill& fill);

// The grey given to new text, line and arrow layers: (161, 161, 166) / 255 on a dark
// background (luminance below 0.5), otherwise (110, 110, 115) / 255.
RGBAColor suggestedForeground(const DMGProject& project);

// The new layer of a creation tool in `rect` (rounded to whole points), with a new id; none for
// the select and image tools.
std::optional<DesignLayer> makeLayer(CanvasTool tool, const QRectF& rect, const RGBAColor& foreground);

// Makes the tool's layer in `rect`, coloured for the current background, and adds it through
// LayerOps::add (one step "Add <name>", the layer selected, the tool back to select). The select
// and image tools add nothing.
void addLayer(CanvasTool tool, const QRectF& rect, ProjectEditor& editor, WorkspaceState& workspace);

} // namespace vantle::LayerCreation
