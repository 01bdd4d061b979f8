/*
 * Checks the background values of a project: the fixed table of presets, the fill with its three
 * kinds, and the settings with their optional picture. Values are compared as wholes and then sent
 * through JSON and back, while damaged JSON is checked for the kind of error and the path at which
 * it is reported. The helpers for round trips and reading errors come from the shared test
 * support.
 */
#include "ModelTestSupport.h"
#include "Models/BackgroundPreset.h"
#include "Models/BackgroundSettings.h"

#include <QSet>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using testing::expectReadingErrors;
using testing::readError;
using testing::ReadingErrorCase;
using testing::roundTrip;

// Keeps the tables short; channels are given as bytes from 0 to 255.
RGBAColor rgb(int r, int g, int b) {
    return RGBAColor::fromBytes(r, g, b);
}

TEST(BackgroundPreset, TableHoldsTheSixPresetsInOrder) {
    // The order counts: each row is compared with the preset at the same index.
    const struct {
        const char* id;
        const char* name;
        BackgroundFill fill;
        RGBAColor foreground;
        bool isDark;
    } expected[] = {
        {"apple-minimal", "Apple Minimal", BackgroundFill::linear(rgb(251, 251, 253), rgb(240, 240, 243), 90),
         rgb(134, 134, 139), false},
        {"graphite", "Graphite", BackgroundFill::linear(rgb(44, 44, 47), rgb(31, 31, 34), 90),
         rgb(161, 161, 166), true},
        {"slate", "Slate", BackgroundFill::linear(rgb(53, 59, 69), rgb(39, 44, 52), 90), rgb(154, 164, 178),
         true},
        {"ocean", "Ocean", BackgroundFill::linear(rgb(22, 49, 74), rgb(15, 34, 54), 90), rgb(143, 179, 209),
         true},
        {"atelier", "Atelier", BackgroundFill::radial(rgb(244, 242, 238), rgb(230, 227, 221)),
         rgb(138, 133, 124), false},
        {"monochrome", "Monochrome", BackgroundFill::solid(rgb(255, 255, 255)), rgb(29, 29, 31), false},
    };
    const QList<BackgroundPreset>& all = BackgroundPreset::all();
    ASSERT_EQ(all.size(), 6);
    // The set relies on both the hash and equality of a preset, so six entries at the end prove
    // that no two presets are equal.
    QSet<BackgroundPreset> distinct;
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE(expected[index].id);
        EXPECT_EQ(all[index], (BackgroundPreset{QLatin1String(expected[index].id),
                                                QLatin1String(expected[index].name), expected[index].fill,
                                                expected[index].foreground, expected[index].isDark}));
        distinct.insert(all[index]);
    }
    EXPECT_EQ(distinct.size(), 6);
    // The same address on a second call shows that the list is handed out by reference and not
    // built again.
    EXPECT_EQ(&BackgroundPreset::all(), &all);
}

TEST(BackgroundPreset, LooksUpByExactID) {
    // The lookup returns an optional, so this comparison also fails when nothing is found. Case
    // matters, and a null ID finds nothing.
    EXPECT_EQ(BackgroundPreset::preset(QStringLiteral("graphite")), BackgroundPreset::all()[1]);
    EXPECT_FALSE(BackgroundPreset::preset(QStringLiteral("Graphite")));
    EXPECT_FALSE(BackgroundPreset::preset(QString()));
}

TEST(BackgroundFill, EqualityNeedsTheSameCaseAndPayload) {
    // The fills share their colours on purpose: two differ in the angle alone, and the radial one
    // differs from the linear ones in kind.
    const BackgroundFill fills[] = {
        BackgroundFill::solid(rgb(1, 2, 3)),
        BackgroundFill::linear(rgb(1, 2, 3), rgb(4, 5, 6), 90),
        BackgroundFill::linear(rgb(1, 2, 3), rgb(4, 5, 6), 45),
        BackgroundFill::radial(rgb(1, 2, 3), rgb(4, 5, 6)),
    };
    for (const auto& a : fills) {
        // Compares all 16 pairs; a fill may equal another entry just when both are the same
        // element of the array.
        for (const auto& b : fills)
            EXPECT_EQ(a == b, &a == &b);
    }
    EXPECT_EQ(BackgroundFill::linear({}, {}, 0.0), BackgroundFill::linear({}, {}, -0.0));
    // Values that compare equal must hash equally, or sets and hash maps would miss them. The two
    // zeros differ in their bits, so hashing the raw bytes would break this.
    EXPECT_EQ(qHash(BackgroundFill::linear({}, {}, 0.0)), qHash(BackgroundFill::linear({}, {}, -0.0)));
    EXPECT_EQ(BackgroundFill::radial({}, {}).kind(), BackgroundFill::Kind::radial);
}

TEST(BackgroundFill, KindTitles) {
    EXPECT_EQ(title(BackgroundFill::Kind::solid), QStringLiteral("Solid"));
    EXPECT_EQ(title(BackgroundFill::Kind::linear), QStringLiteral("Linear"));
    EXPECT_EQ(title(BackgroundFill::Kind::radial), QStringLiteral("Radial"));
    // The raw value is the lower-case key used in JSON, apart from the title shown to users.
    EXPECT_EQ(rawValue(BackgroundFill::Kind::linear), QStringLiteral("linear"));
}

TEST(BackgroundFill, ReadsTheOneCaseMember) {
    const QByteArray red = R"({"red":1,"green":0,"blue":0,"alpha":1})";
    const QByteArray white = R"({"red":1,"green":1,"blue":1,"alpha":1})";
    // The first case has an unknown key beside the known one, which is ignored, as is the angle
    // given to a radial fill. Angles are kept as read: -45 and 450 are neither clamped nor wrapped
    // to a full turn.
    const struct {
        QByteArray json;
        BackgroundFill expected;
    } cases[] = {
        {"{\"solid\":{\"_0\":" + red + "},\"gradient\":7}", BackgroundFill::solid({1, 0, 0, 1})},
        {"{\"linear\":{\"_0\":" + red + ",\"_1\":" + white + ",\"angle\":-45}}",
         BackgroundFill::linear({1, 0, 0, 1}, RGBAColor::white, -45)},
        {"{\"linear\":{\"_0\":" + red + ",\"_1\":" + white + ",\"angle\":450}}",
         BackgroundFill::linear({1, 0, 0, 1}, RGBAColor::white, 450)},
        {"{\"radial\":{\"_0\":" + red + ",\"_1\":" + white + ",\"angle\":30}}",
         BackgroundFill::radial({1, 0, 0, 1}, RGBAColor::white)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.constData());
        const BackgroundFill fill = JSONReader::decode<BackgroundFill>(c.json);
        EXPECT_EQ(fill, c.expected);
        // Writing the fill and reading it again must give the same value, whatever extra keys the
        // input had.
        EXPECT_EQ(roundTrip(fill), fill);
    }
}

TEST(BackgroundFill, ReadingErrors) {
    const QByteArray red = R"({"red":1,"green":0,"blue":0,"alpha":1})";
    // Just the known keys are counted, so an empty object, an object with two kinds and one with
    // the unknown key "gradient" alone all end in this message.
    const char* const wrongCount = "Invalid number of keys found, expected one.";
    // For a missing key the path names the object that lacks it, not the key: a colour without
    // alpha is reported at "solid._0". An empty path means the top level.
    const ReadingErrorCase cases[] = {
        {"{\"solid\":{\"_0\":" + red + "},\"linear\":{}}", JSONError::Kind::typeMismatch, wrongCount, ""},
        {"{}", JSONError::Kind::typeMismatch, wrongCount, ""},
        {"{\"gradient\":{\"_0\":" + red + "}}", JSONError::Kind::typeMismatch, wrongCount, ""},
        {"{\"linear\":{\"_0\":" + red + ",\"_1\":" + red + "}}", JSONError::Kind::keyNotFound,
         "No value associated with key \"angle\".", "linear"},
        {"{\"radial\":{\"_0\":" + red + "}}", JSONError::Kind::keyNotFound,
         "No value associated with key \"_1\".", "radial"},
        {R"({"solid":{"_0":{"red":1,"green":0,"blue":0}}})", JSONError::Kind::keyNotFound,
         "No value associated with key \"alpha\".", "solid._0"},
        {R"({"solid":null})", JSONError::Kind::valueNotFound,
         "Expected Dictionary<String, Any> value but found null instead.", "solid"},
    };
    expectReadingErrors<BackgroundFill>(cases);
}

TEST(BackgroundFill, WritesOnlyTheCaseMemberAndItsPayload) {
    // QJsonObject returns its keys sorted, so the lists can be compared directly. The payload must
    // match the kind: an angle for linear, none for radial, and one colour for solid.
    const QJsonObject linear = JSONWriter::encode(BackgroundFill::linear({}, {}, 90));
    EXPECT_EQ(linear.keys(), QStringList{"linear"});
    EXPECT_EQ(linear["linear"].toObject().keys(), (QStringList{"_0", "_1", "angle"}));
    EXPECT_EQ(JSONWriter::encode(BackgroundFill::solid({}))["solid"].toObject().keys(), QStringList{"_0"});
    EXPECT_EQ(JSONWriter::encode(BackgroundFill::radial({}, {}))["radial"].toObject().keys(),
              (QStringList{"_0", "_1"}));
}

TEST(BackgroundSettings, PictureIsOptional) {
    const BackgroundSettings plain;
    EXPECT_FALSE(JSONWriter::encode(plain).contains("image"));
    EXPECT_EQ(roundTrip(plain), plain);
    // A null picture reads the same as a missing one, although writing leaves the key out.
    const auto read = JSONReader::decode<BackgroundSettings>(
        R"({"fill":{"solid":{"_0":{"red":0,"green":0,"blue":0,"alpha":1}}},"image":null})");
    EXPECT_FALSE(read.image);

    BackgroundSettings withPicture;
    // No value here is a default, so a field forgotten in writing or reading would make the round
    // trip fail.
    withPicture.image =
        BackgroundImage{QStringLiteral("pic"), 0.5, {10, -20}, 0.3, ImageAlignment::bottomLeading, false};
    EXPECT_EQ(roundTrip(withPicture), withPicture);
    const BackgroundImage fresh;
    EXPECT_EQ(fresh.scale, 1);
    EXPECT_EQ(fresh.offset, (CanvasPoint{0, 0}));
    EXPECT_EQ(fresh.opacity, 1);
    EXPECT_EQ(fresh.alignment, ImageAlignment::center);
    EXPECT_TRUE(fresh.fillsWindow);
}

TEST(BackgroundImage, ReadingErrors) {
    const QByteArray offset = R"("offset":{"x":0,"y":0})";
    // An unknown alignment is reported at the field itself, while the missing fillsWindow is
    // reported at the enclosing object, here the empty path. The IDs "a/b" and ".." are refused
    // because an asset ID must be a plain name and not a path.
    const struct {
        QByteArray json;
        JSONError::Kind kind;
        const char* path;
    } cases[] = {
        {R"({"assetID":"a","scale":1,)" + offset + R"(,"opacity":1,"alignment":"middle","fillsWindow":true})",
         JSONError::Kind::dataCorrupted, "alignment"},
        {R"({"assetID":"a","scale":1,)" + offset + R"(,"opacity":1,"alignment":"center"})",
         JSONError::Kind::keyNotFound, ""},
        {R"({"assetID":"a/b","scale":1,)" + offset +
             R"(,"opacity":1,"alignment":"center","fillsWindow":true})",
         JSONError::Kind::dataCorrupted, "assetID"},
        {R"({"assetID":"..","scale":1,)" + offset +
             R"(,"opacity":1,"alignment":"center","fillsWindow":true})",
         JSONError::Kind::dataCorrupted, "assetID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.constData());
        const auto error = readError<BackgroundImage>(c.json);
        // Stops this test if reading succeeded, since the lines below look into the error.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind);
        EXPECT_EQ(error->pathText(), QString::fromUtf8(c.path));
    }
}

} // namespace
} // namespace vantle
