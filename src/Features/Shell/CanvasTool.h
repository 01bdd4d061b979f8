#pragma once

#include "Features/Shell/CaseTable.h"
#include "Models/Enumeration.h"

#include <QChar>
#include <QString>

namespace vantle {

// The canvas tools, in the order the editor toolbar shows them. The raw value is the case name.
enum class CanvasTool { select, text, rectangle, ellipse, line, arrow, image };

template <> struct EnumTraits<CanvasTool> {
    static constexpr const char* name = "CanvasTool";
    static constexpr auto allCases = casesThrough<CanvasTool, CanvasTool::image>();
};

QString rawValue(CanvasTool tool);
// The localized title: "Select", "Text" …
QString title(CanvasTool tool);
// The lower-case key that picks the tool on the canvas: v, t, r, o, l, a, i.
QChar shortcut(CanvasTool tool);

} // namespace vantle
