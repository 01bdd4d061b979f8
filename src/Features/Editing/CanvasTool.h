#pragma once

#include "Models/Enumeration.h"

#include <QChar>
#include <QString>

namespace vantle {

// The canvas tools, in the order the editor toolbar shows them. The raw value is the case name.
enum class CanvasTool { select, text, rectangle, ellipse, line, arrow, image };

// A tool's stored text, its English title ("Select", "Text" …) and the lower-case key that
// picks it on the canvas.
struct CanvasToolCase {
    const char* rawValue;
    const char* title;
    char16_t shortcut;
};
EnumTableOf<CanvasToolCase> enumTable(CanvasTool);

// The lower-case key that picks the tool on the canvas: v, t, r, o, l, a, i.
QChar shortcut(CanvasTool tool);

} // namespace vantle
