// The six designs that ship with the application. They are built in memory, once each, the first
// time they are read, and never stored.

#include "Models/BackgroundPreset.h"
#include "Models/DesignTemplate.h"
#include "Platform/Localization.h"

namespace vantle {

namespace {

RGBAColor rgb(int red, int green, int blue) {
    return RGBAColor::fromBytes(red, green, blue);
}

// Every preset named here is in the preset table, so the look-up cannot miss.
BackgroundPreset presetNamed(const char* id) {
    return *BackgroundPreset::preset(QLatin1String(id));
}

DesignLayer layer(const char* name, const CanvasRect& frame, const LayerContent& content) {
    DesignLayer made;
    made.name = localized(name);
    made.frame = frame;
    made.content = content;
    return made;
}

DesignLayer textLayer(const char* name, const CanvasRect& frame, const QString& text, FontDesignOption design,
                      FontWeightOption weight, double size, const RGBAColor& color) {
    return layer(
        name, frame,
        LayerContent::text({text, design, weight, size, color, HorizontalAlignmentOption::center, 0}));
}

DesignLayer arrowLayer(const CanvasRect& frame, const RGBAColor& color, double thickness, ArrowHeadStyle head,
                       double bend, bool dashed) {
    return layer("Arrow", frame, LayerContent::arrow({color, thickness, head, 14, bend, dashed}));
}

DesignTemplate base(const char* id, const char* name, const char* summary) {
    DesignTemplate made;
    made.id = QLatin1String(id);
    made.name = localized(name);
    made.summary = localized(summary);
    made.isBuiltIn = true;
    made.appCenter = {170, 190};
    made.applicationsCenter = {470, 190};
    return made;
}

DesignTemplate makeDefaultStyle() {
    DesignTemplate made =
        base("builtin.default", "Default", "A quiet light window with an arrow. Works for any app.");
    const BackgroundPreset preset = presetNamed("apple-minimal");
    made.background.fill = preset.fill;
    made.layers = {
        arrowLayer({262, 176, 116, 28}, preset.foreground, 3, ArrowHeadStyle::open, 0, false),
        textLayer("Hint", {0, 330, 640, 24}, localized("Drag {appName} to Applications to install."),
                  FontDesignOption::system, FontWeightOption::regular, 13, preset.foreground),
    };
    return made;
}

DesignTemplate makeMinimal() {
    DesignTemplate made = base("builtin.minimal", "Minimal", "White, no decoration. Only the two icons.");
    made.background.fill = BackgroundFill::solid(RGBAColor::white);
    made.window.width = 560;
    made.window.height = 340;
    made.window.iconSize = 112;
    made.appCenter = {150, 170};
    made.applicationsCenter = {410, 170};
    return made;
}

DesignTemplate makeProfessional() {
    DesignTemplate made =
        base("builtin.professional", "Professional", "Graphite with the app name and version as a title.");
    const BackgroundPreset preset = presetNamed("graphite");
    made.background.fill = preset.fill;
    made.window.width = 660;
    made.window.height = 420;
    made.appCenter = {180, 230};
    made.applicationsCenter = {480, 230};
    made.layers = {
        textLayer("Title", {0, 44, 660, 32}, QStringLiteral("{appName}"), FontDesignOption::system,
                  FontWeightOption::semibold, 24, rgb(245, 245, 247)),
        textLayer("Subtitle", {0, 78, 660, 18}, localized("Version {version}"), FontDesignOption::system,
                  FontWeightOption::regular, 12, preset.foreground),
        arrowLayer({272, 216, 116, 28}, preset.foreground, 3, ArrowHeadStyle::open, 0, false),
        textLayer("Hint", {0, 360, 660, 24}, localized("Drag to Applications"), FontDesignOption::system,
                  FontWeightOption::regular, 12, preset.foreground),
    };
    return made;
}

DesignTemplate makeDark() {
    DesignTemplate made = base("builtin.dark", "Dark", "Deep charcoal with a soft dashed arrow.");
    made.background.fill = BackgroundFill::radial(rgb(35, 35, 38), rgb(22, 22, 24));
    made.layers = {
        arrowLayer({262, 176, 116, 28}, rgb(142, 142, 147), 2.5, ArrowHeadStyle::open, 0, true),
    };
    return made;
}

DesignTemplate makeLight() {
    DesignTemplate made = base("builtin.light", "Light", "Warm paper tone with a gentle curved arrow.");
    const BackgroundPreset preset = presetNamed("atelier");
    made.background.fill = preset.fill;
    made.layers = {
        arrowLayer({262, 162, 116, 28}, preset.foreground, 2.5, ArrowHeadStyle::chevron, -0.35, false),
        textLayer("Hint", {0, 318, 640, 24}, localized("Drag to install"), FontDesignOption::system,
                  FontWeightOption::medium, 13, preset.foreground),
    };
    return made;
}

DesignTemplate makeDeveloper() {
    DesignTemplate made =
        base("builtin.developer", "Developer", "Slate with a monospaced command-line caption.");
    const BackgroundPreset preset = presetNamed("slate");
    made.background.fill = preset.fill;
    made.layers = {
        textLayer("Title", {0, 36, 640, 24}, QStringLiteral("{appName} {version}"),
                  FontDesignOption::monospaced, FontWeightOption::medium, 13, rgb(197, 205, 216)),
        arrowLayer({262, 176, 116, 28}, preset.foreground, 2, ArrowHeadStyle::filled, 0, false),
        textLayer("Caption", {0, 330, 640, 24}, QStringLiteral("$ mv {appName}.app /Applications"),
                  FontDesignOption::monospaced, FontWeightOption::regular, 12, preset.foreground),
    };
    return made;
}

} // namespace

// Function-local statics: each is built once, safely even when first read from several threads,
// and keeps its creation date and layer ids for the rest of the run.
const DesignTemplate& DesignTemplate::defaultStyle() {
    static const DesignTemplate value = makeDefaultStyle();
    return value;
}

const DesignTemplate& DesignTemplate::minimal() {
    static const DesignTemplate value = makeMinimal();
    return value;
}

const DesignTemplate& DesignTemplate::professional() {
    static const DesignTemplate value = makeProfessional();
    return value;
}

const DesignTemplate& DesignTemplate::dark() {
    static const DesignTemplate value = makeDark();
    return value;
}

const DesignTemplate& DesignTemplate::light() {
    static const DesignTemplate value = makeLight();
    return value;
}

const DesignTemplate& DesignTemplate::developer() {
    static const DesignTemplate value = makeDeveloper();
    return value;
}

const QList<DesignTemplate>& DesignTemplate::builtIn() {
    static const QList<DesignTemplate> all{defaultStyle(), minimal(), professional(),
                                           dark(),         light(),   developer()};
    return all;
}

} // namespace vantle
