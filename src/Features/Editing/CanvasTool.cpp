/*
 * Keeps the tools' stored text, titles and keys in one table and reads a tool's key from it.
 */
#include "Features/Editing/CanvasTool.h"

namespace vantle {

EnumTableOf<CanvasToolCase> enumTable(CanvasTool) {
    return {"CanvasTool",
            {{"select", "Select", u'v'},
             {"text", "Text", u't'},
             {"rectangle", "Rectangle", u'r'},
             {"ellipse", "Ellipse", u'o'},
             {"line", "Line", u'l'},
             {"arrow", "Arrow", u'a'},
             {"image", "Image", u'i'}}};
}

QChar shortcut(CanvasTool tool) {
    // A value without a row gives a null QChar.
    const auto* row = rowOf(tool);
    return row ? QChar(row->shortcut) : QChar();
}

} // namespace vantle
