#include "Features/Shell/CanvasTool.h"

#include "Platform/Localization.h"

namespace vantle {

namespace {

struct ToolFacts {
    const char* rawValue;
    const char* title;
    char16_t shortcut;
};

// In case order.
constexpr std::array<ToolFacts, 7> kTools{{
    {"select", "Select", u'v'},
    {"text", "Text", u't'},
    {"rectangle", "Rectangle", u'r'},
    {"ellipse", "Ellipse", u'o'},
    {"line", "Line", u'l'},
    {"arrow", "Arrow", u'a'},
    {"image", "Image", u'i'},
}};

const ToolFacts& facts(CanvasTool tool) {
    return kTools[static_cast<size_t>(tool)];
}

} // namespace

QString rawValue(CanvasTool tool) {
    return QString::fromLatin1(facts(tool).rawValue);
}

QString title(CanvasTool tool) {
    return localized(facts(tool).title);
}

QChar shortcut(CanvasTool tool) {
    return QChar(facts(tool).shortcut);
}

} // namespace vantle
