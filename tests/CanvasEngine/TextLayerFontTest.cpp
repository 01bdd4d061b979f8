/*
 * Checks which font face a text layer ends up in. One suite crosses every design with every weight
 * and compares the face Qt resolved with the expected family, slant and weight. The fallback suite
 * hands the family chooser a made-up table of installed families, so its cases do not depend on
 * the machine's fonts. The monospaced tests look at the outcome, once as ink in a rendered project
 * and once as glyph indexes after shaping.
 */
#include "CanvasEngine/TextLayerFont.h"

#include "CanvasEngine/BackgroundRenderer.h"
#include "PixelProbe.h"

#include <QFontDatabase>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace vantle {

// Names for the parameters in the test list; internal, so that another test file may have its own.
static void PrintTo(FontDesignOption design, std::ostream* os) {
    *os << rawValue(design).toStdString();
}

static void PrintTo(FontWeightOption weight, std::ostream* os) {
    *os << rawValue(weight).toStdString();
}

namespace {

using namespace pixeltest;
namespace Renderer = BackgroundRenderer;

TextStyle styleOf(FontDesignOption design, FontWeightOption weight,
                  const QString& text = QStringLiteral("x")) {
    TextStyle style;
    style.text = text;
    style.design = design;
    style.weight = weight;
    style.size = 20;
    style.color = RGBAColor::fromBytes(0, 0, 0);
    style.alignment = HorizontalAlignmentOption::leading;
    return style;
}

// The faces setup.sh installs; a machine without them fails here rather than drawing other DMGs.
const QHash<FontDesignOption, QString> kInstalledFamily{
    {FontDesignOption::system, QStringLiteral("Inter")},
    {FontDesignOption::rounded, QStringLiteral("Dosis")},
    {FontDesignOption::serif, QStringLiteral("Yrsa")},
    {FontDesignOption::monospaced, QStringLiteral("JetBrains Mono")}};

class TextLayerFace : public ::testing::TestWithParam<std::tuple<FontDesignOption, FontWeightOption>> {};

TEST_P(TextLayerFace, IsTheDesignsDebianFamilyInTheWeightPicked) {
    const auto [design, weight] = GetParam();
    // The face the glyphs are taken from, not the request.
    const QRawFont face = QRawFont::fromFont(Renderer::font(styleOf(design, weight)));
    // Stops here on an invalid face, since the names compared below are read from it.
    ASSERT_TRUE(face.isValid());
    EXPECT_EQ(face.familyName(), kInstalledFamily.value(design));
    EXPECT_EQ(face.familyName(), TextLayerFont::family(design)) << "the Font picker names another face";
    EXPECT_FALSE(QFontDatabase::italic(face.familyName(), face.styleName()));
    // The weight is looked up from the resolved style name, so a request that Qt met with a
    // neighbouring weight fails here.
    EXPECT_EQ(QFontDatabase::weight(face.familyName(), face.styleName()), TextLayerFont::qtWeight(weight))
        << "drawn in " << face.styleName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Renderer, TextLayerFace,
                         ::testing::Combine(::testing::ValuesIn(allCases<FontDesignOption>()),
                                            ::testing::ValuesIn(allCases<FontWeightOption>())),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and wants each one different, so the raw values of both enums
                             // have to keep to that.
                             return rawValue(std::get<0>(info.param)).toStdString() + "_" +
                                    rawValue(std::get<1>(info.param)).toStdString();
                         });

struct FallbackCase {
    const char* name;
    FontDesignOption design;
    // Family name to the weights it comes in.
    QHash<QString, QList<int>> installed;
    QString expected;
};

// GoogleTest finds this by the argument's namespace and prints the name instead of the struct's
// bytes.
void PrintTo(const FallbackCase& c, std::ostream* os) {
    *os << c.name;
}

const QList<int> kFiveWeights{300, 400, 500, 600, 700}, kDejaVuWeights{400, 700};

class TextLayerFallback : public ::testing::TestWithParam<FallbackCase> {};

// Rounded with Dosis at {400, 700} goes on to Inter, which has all five weights. Monospaced with
// JetBrains Mono at {400} and DejaVu Sans Mono at {400, 700} has no complete family, so the first
// installed one wins although it has fewer weights.
TEST_P(TextLayerFallback, TakesTheFirstFamilyWithEveryWeightThenAnyInstalledOne) {
    const FallbackCase& c = GetParam();
    // A family that is not in the table yields an empty list, which is how the chooser learns that
    // it is missing.
    const auto installed = [&](const QString& family) { return c.installed.value(family); };
    EXPECT_EQ(TextLayerFont::chooseFamily(c.design, installed), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, TextLayerFallback,
    ::testing::Values(
        FallbackCase{"preferred_installed",
                     FontDesignOption::rounded,
                     {{"Dosis", kFiveWeights}, {"Inter", kFiveWeights}},
                     "Dosis"},
        FallbackCase{
            "rounded_missing_takes_inter", FontDesignOption::rounded, {{"Inter", kFiveWeights}}, "Inter"},
        FallbackCase{"rounded_lacking_weights_takes_inter",
                     FontDesignOption::rounded,
                     {{"Dosis", {400, 700}}, {"Inter", kFiveWeights}, {"DejaVu Sans", kDejaVuWeights}},
                     "Inter"},
        FallbackCase{"serif_missing_takes_dejavu",
                     FontDesignOption::serif,
                     {{"DejaVu Serif", kDejaVuWeights}, {"Inter", kFiveWeights}},
                     "DejaVu Serif"},
        FallbackCase{"incomplete_preferred_beats_incomplete_fallback",
                     FontDesignOption::monospaced,
                     {{"JetBrains Mono", {400}}, {"DejaVu Sans Mono", kDejaVuWeights}},
                     "JetBrains Mono"},
        FallbackCase{
            "nothing_installed_names_the_last", FontDesignOption::monospaced, {}, "DejaVu Sans Mono"},
        FallbackCase{"system_without_inter",
                     FontDesignOption::system,
                     {{"DejaVu Sans", kDejaVuWeights}},
                     "DejaVu Sans"}),
    [](const auto& info) { return std::string(info.param.name); });

class MonospacedText : public ::testing::TestWithParam<FontWeightOption> {};

// The widest and the narrowest letters end their run at the same place: every character of the
// rendered layer advances by one cell.
TEST_P(MonospacedText, AdvancesEveryCharacterByTheSameWidth) {
    // Both strings end in M, so the last glyph has the same shape and the right edge differs only
    // by the advances of the letters before it.
    const auto rightInkEdge = [](const QString& text) {
        DMGProject project = plainProject(400, 100);
        project.layers = {layer(LayerContent::text(styleOf(FontDesignOption::monospaced, GetParam(), text)),
                                {10, 10, 380, 80})};
        return inkBounds(rendered(project, 2), QColor(255, 255, 255)).right();
    };
    const int wide = rightInkEdge(QStringLiteral("WWWWWWWWWWM")),
              narrow = rightInkEdge(QStringLiteral("iiiiiiiiiiM"));
    // Two runs that drew next to nothing would agree as well; the lower bound gives the comparison
    // below its meaning.
    EXPECT_GT(wide, 200);
    EXPECT_NEAR(narrow, wide, 1);
}

INSTANTIATE_TEST_SUITE_P(Renderer, MonospacedText, ::testing::ValuesIn(allCases<FontWeightOption>()),
                         [](const auto& info) { return rawValue(info.param).toStdString(); });

TEST(MonospacedGlyphs, AreTheCharactersAsTypedWithoutLigatures) {
    const AttributedText text = Renderer::attributedString(
        styleOf(FontDesignOption::monospaced, FontWeightOption::regular, QStringLiteral("a->b!=c")),
        std::nullopt);
    // Laying out the text shapes it, and shaping is where a font swaps characters for ligatures.
    // Glyph runs exist only once a line has been created between beginLayout() and endLayout().
    QTextLayout layout(text.text, text.font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // A second font filling in for some characters would split the text into several runs, and the
    // comparison below reads only the first.
    ASSERT_EQ(runs.size(), 1);
    // glyphIndexesForString() maps characters to glyphs without shaping, so equal lists mean that
    // "->" and "!=" were not joined.
    EXPECT_EQ(runs.first().glyphIndexes(), runs.first().rawFont().glyphIndexesForString(text.text));
}

} // namespace
} // namespace vantle
