/*
 * Compares the built-in designs with a table written out by hand and checks how they are found and
 * applied. The table is built from small layer helpers and matched by position, so both the order
 * and the content of the designs are fixed by it. Layer IDs are the exception: they just have to
 * be present, and are levelled out before the comparison. The other tests cover lookup by ID, the
 * fills shared with the presets and the copy made for a new project.
 */
#include "Models/BackgroundPreset.h"
#include "Models/DMGProject.h"
#include "Models/DesignTemplate.h"

#include <QSet>
#include <gtest/gtest.h>

namespace vantle {
namespace {

RGBAColor rgb(int r, int g, int b) {
    return RGBAColor::fromBytes(r, g, b);
}

// Every expected text is centred and ends in the same 0, so these two are fixed here. What is not
// set, such as rotation and opacity, stays at the default of a layer and is compared too.
DesignLayer textLayer(const char* name, CanvasRect frame, const char* text, FontDesignOption design,
                      FontWeightOption weight, double size, RGBAColor color) {
    DesignLayer layer;
    layer.name = QString::fromUtf8(name);
    layer.frame = frame;
    layer.content = LayerContent::text(
        {QString::fromUtf8(text), design, weight, size, color, HorizontalAlignmentOption::center, 0});
    return layer;
}

// The 14 after the head style is the same for each expected arrow, so it is not a parameter.
DesignLayer arrowLayer(CanvasRect frame, RGBAColor color, double thickness, ArrowHeadStyle head, double bend,
                       bool dashed) {
    DesignLayer layer;
    layer.name = QStringLiteral("Arrow");
    layer.frame = frame;
    layer.content = LayerContent::arrow({color, thickness, head, 14, bend, dashed});
    return layer;
}

// One row of the table. What all designs share, such as the default export settings and the lack
// of a picture, is checked in the test instead.
struct Expected {
    const char* id;
    const char* name;
    const char* summary;
    WindowSettings window;
    BackgroundFill fill;
    CanvasPoint appCenter;
    CanvasPoint applicationsCenter;
    QList<DesignLayer> layers;
};

QList<Expected> expectedBuiltIns() {
    // The default window, used by the four designs that do not name a size of their own.
    const WindowSettings common;
    const RGBAColor minimalGrey = rgb(134, 134, 139);
    const RGBAColor graphite = rgb(161, 161, 166);
    const RGBAColor atelier = rgb(138, 133, 124);
    const RGBAColor slate = rgb(154, 164, 178);
    const auto regular = FontWeightOption::regular;
    const auto system = FontDesignOption::system;
    const auto mono = FontDesignOption::monospaced;
    // The arrows sit midway between the icons. In the default design the icons are at x 170 and
    // 470, so the middle is 320, and the arrow frame gives 262 + 116 / 2 = 320; its height gives
    // 176 + 28 / 2 = 190, the same as the icons. In the wider professional window both sums come
    // to 330 and 230. The light design is the exception in height: its curved arrow is centred at
    // 176, 14 above the icons.
    return {
        {"builtin.default",
         "Default",
         "A quiet light window with an arrow. Works for any app.",
         common,
         BackgroundFill::linear(rgb(251, 251, 253), rgb(240, 240, 243), 90),
         {170, 190},
         {470, 190},
         {arrowLayer({262, 176, 116, 28}, minimalGrey, 3, ArrowHeadStyle::open, 0, false),
          textLayer("Hint", {0, 330, 640, 24}, "Drag {appName} to Applications to install.", system, regular,
                    13, minimalGrey)}},
        {"builtin.minimal",
         "Minimal",
         "White, no decoration. Only the two icons.",
         {560, 340, 200, 140, 112, 13, true},
         BackgroundFill::solid(RGBAColor::white),
         {150, 170},
         {410, 170},
         {}},
        {"builtin.professional",
         "Professional",
         "Graphite with the app name and version as a title.",
         {660, 420, 200, 140, 128, 13, true},
         BackgroundFill::linear(rgb(44, 44, 47), rgb(31, 31, 34), 90),
         {180, 230},
         {480, 230},
         {textLayer("Title", {0, 44, 660, 32}, "{appName}", system, FontWeightOption::semibold, 24,
                    rgb(245, 245, 247)),
          textLayer("Subtitle", {0, 78, 660, 18}, "Version {version}", system, regular, 12, graphite),
          arrowLayer({272, 216, 116, 28}, graphite, 3, ArrowHeadStyle::open, 0, false),
          textLayer("Hint", {0, 360, 660, 24}, "Drag to Applications", system, regular, 12, graphite)}},
        {"builtin.dark",
         "Dark",
         "Deep charcoal with a soft dashed arrow.",
         common,
         BackgroundFill::radial(rgb(35, 35, 38), rgb(22, 22, 24)),
         {170, 190},
         {470, 190},
         {arrowLayer({262, 176, 116, 28}, rgb(142, 142, 147), 2.5, ArrowHeadStyle::open, 0, true)}},
        {"builtin.light",
         "Light",
         "Warm paper tone with a gentle curved arrow.",
         common,
         BackgroundFill::radial(rgb(244, 242, 238), rgb(230, 227, 221)),
         {170, 190},
         {470, 190},
         {arrowLayer({262, 162, 116, 28}, atelier, 2.5, ArrowHeadStyle::chevron, -0.35, false),
          textLayer("Hint", {0, 318, 640, 24}, "Drag to install", system, FontWeightOption::medium, 13,
                    atelier)}},
        {"builtin.developer",
         "Developer",
         "Slate with a monospaced command-line caption.",
         common,
         BackgroundFill::linear(rgb(53, 59, 69), rgb(39, 44, 52), 90),
         {170, 190},
         {470, 190},
         {textLayer("Title", {0, 36, 640, 24}, "{appName} {version}", mono, FontWeightOption::medium, 13,
                    rgb(197, 205, 216)),
          arrowLayer({262, 176, 116, 28}, slate, 2, ArrowHeadStyle::filled, 0, false),
          textLayer("Caption", {0, 330, 640, 24}, "$ mv {appName}.app /Applications", mono, regular, 12,
                    slate)}},
    };
}

TEST(BuiltInTemplates, HoldTheDocumentedDesigns) {
    const QList<DesignTemplate>& all = DesignTemplate::builtIn();
    const QList<Expected> expected = expectedBuiltIns();
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(all.size(), expected.size());
    QSet<QString> ids;
    for (qsizetype index = 0; index < all.size(); ++index) {
        const DesignTemplate& actual = all[index];
        const Expected& want = expected[index];
        SCOPED_TRACE(want.id);
        ids.insert(actual.id);
        EXPECT_EQ(actual.id, QLatin1String(want.id));
        EXPECT_EQ(actual.name, QString::fromUtf8(want.name));
        EXPECT_EQ(actual.summary, QString::fromUtf8(want.summary));
        EXPECT_TRUE(actual.isBuiltIn);
        // The table has no date to compare with, so the date just has to be valid.
        EXPECT_TRUE(actual.createdAt.isValid());
        EXPECT_EQ(actual.window, want.window);
        EXPECT_EQ(actual.background.fill, want.fill);
        EXPECT_FALSE(actual.background.image);
        EXPECT_EQ(actual.appCenter, want.appCenter);
        EXPECT_EQ(actual.applicationsCenter, want.applicationsCenter);
        EXPECT_EQ(actual.export_, ExportSettings());
        EXPECT_TRUE(actual.assets.isEmpty());
        // The inner loop indexes both layer lists by the same number, so a difference in length
        // has to stop the test here.
        ASSERT_EQ(actual.layers.size(), want.layers.size());
        for (qsizetype layer = 0; layer < actual.layers.size(); ++layer) {
            SCOPED_TRACE(layer);
            // Works on a copy, because the ID is overwritten below and the built-in design must
            // stay as it is.
            DesignLayer comparable = actual.layers[layer];
            EXPECT_FALSE(comparable.id.isNull());
            // Equality of layers includes the ID. Taking over the expected one leaves the
            // remaining fields to decide, after the line above has made sure that there was an ID
            // at all.
            comparable.id = want.layers[layer].id;
            EXPECT_EQ(comparable, want.layers[layer]);
        }
    }
    // Six different IDs, so a lookup by ID cannot be ambiguous.
    EXPECT_EQ(ids.size(), 6);
}

TEST(BuiltInTemplates, AreBuiltOnceAndFoundByID) {
    // Layer IDs take part in the comparison, so two calls are equal just when the IDs stay the
    // same from one call to the next.
    EXPECT_EQ(DesignTemplate::professional(), DesignTemplate::professional());
    EXPECT_EQ(DesignTemplate::builtIn()[2], DesignTemplate::professional());
    EXPECT_EQ(DesignTemplate::builtIn(QStringLiteral("builtin.default")), DesignTemplate::defaultStyle());
    EXPECT_EQ(DesignTemplate::builtIn(QStringLiteral("builtin.developer")), DesignTemplate::developer());
    // The lookup matches the whole ID with its case. A null ID, other capitals and a UUID all give
    // an empty result, not some default design.
    EXPECT_FALSE(DesignTemplate::builtIn(QString()));
    EXPECT_FALSE(DesignTemplate::builtIn(QStringLiteral("Builtin.Default")));
    EXPECT_FALSE(DesignTemplate::builtIn(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")));
}

TEST(BuiltInTemplates, PresetFillsMatchTheirPresets) {
    // The colours of these four designs are written down a second time in the presets; this keeps
    // the two places in step. An ID in this table must exist, since the result of the lookup is
    // used directly.
    const struct {
        const DesignTemplate& style;
        const char* preset;
    } cases[] = {
        {DesignTemplate::defaultStyle(), "apple-minimal"},
        {DesignTemplate::professional(), "graphite"},
        {DesignTemplate::light(), "atelier"},
        {DesignTemplate::developer(), "slate"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.style.background.fill, BackgroundPreset::preset(QLatin1String(c.preset))->fill);
    // The dark design has a fill of its own, so no preset may match it.
    for (const BackgroundPreset& preset : BackgroundPreset::all())
        EXPECT_NE(DesignTemplate::dark().background.fill, preset.fill);
}

TEST(BuiltInTemplates, ApplyingTheDefaultToANewProject) {
    DMGProject project;
    // Applying copies the design into the project. The layers get new IDs, so a layer of the
    // project is not mistaken for the one in the design it came from.
    DesignTemplate::defaultStyle().apply(project);
    EXPECT_EQ(project.templateID, QStringLiteral("builtin.default"));
    EXPECT_EQ(project.layers.size(), 2);
    EXPECT_NE(project.layers[0].id, DesignTemplate::defaultStyle().layers[0].id);
    // The default design leaves the window and the export settings as a new project has them.
    EXPECT_EQ(project.window, WindowSettings());
    EXPECT_EQ(project.export_, ExportSettings());
}

} // namespace
} // namespace vantle
