#include "Features/Shell/CanvasTool.h"

namespace vantle {

namespace {

struct ToolFacts {
    const char* rawValue;
    const char* title;
    char16_t shortcut;
};

constexpr CaseTable<ToolFacts, 7> kTools{{{
    {"select", "Select", u'v'},
    {"text", "Text", u't'},
    {"rectangle", "Rectangle", u'r'},
    {"ellipse", "Ellipse", u'o'},
    {"line", "Line", u'l'},
    {"arrow", "Arrow", u'a'},
    {"image", "Image", u'i'},
}}};

} // namespace

QChar shortcut(CanvasTool tool) {
    return QChar(kTools[tool].shortcut);
}

QString rawValue(CanvasTool tool) {
    return kTools.rawValue(tool);
}
QString title(CanvasTool tool) {
    return kTools.title(tool);
}

} // namespace vantle
