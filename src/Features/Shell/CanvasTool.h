#pragma once

#include "Models/Enumeration.h"

#include <QChar>
#include <QString>
#include <array>

namespace vantle {

// The canvas tools, in the order the editor toolbar shows them. The raw value is the case name.
enum class CanvasTool { select, text, rectangle, ellipse, line, arrow, image };

template <> struct EnumTraits<CanvasTool> {
    static constexpr const char* name = "CanvasTool";
    static constexpr std::array allCases{CanvasTool::select,  CanvasTool::text, CanvasTool::rectangle,
                                         CanvasTool::ellipse, CanvasTool::line, CanvasTool::arrow,
                                         CanvasTool::image};
};

QString rawValue(CanvasTool tool);
// The localized title: "Select", "Text" …
QString title(CanvasTool tool);
// The lower-case key that picks the tool on the canvas: v, t, r, o, l, a, i.
QChar shortcut(CanvasTool tool);

} // namespace vantle
