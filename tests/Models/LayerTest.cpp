#include "ModelTestSupport.h"
#include "Models/BackgroundFill.h"
#include "Models/CompressionFormat.h"
#include "Models/DesignLayer.h"
#include "Models/ImageAlignment.h"
#include "Models/ImageFormatOption.h"

#include <QSet>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using testing::expectReadingErrors;
using testing::readError;
using testing::ReadingErrorCase;
using testing::roundTrip;

TEST(DesignLayer, ShapeFactoryGivesTheStartingStyles) {
    const RGBAColor translucentWhite{1, 1, 1, 0.6};
    const struct {
        ShapeKind kind;
        const char* name;
        std::optional<RGBAColor> fill;
        std::optional<RGBAColor> stroke;
        double strokeWidth;
    } cases[] = {
        {ShapeKind::rectangle, "Rectangle", translucentWhite, std::nullopt, 1},
        {ShapeKind::ellipse, "Ellipse", translucentWhite, std::nullopt, 1},
        {ShapeKind::line, "Line", std::nullopt, RGBAColor::fromBytes(134, 134, 139), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasRect frame{10, 20, 30, 40};
        const DesignLayer layer = DesignLayer::shape(c.kind, frame);
        const DesignLayer again = DesignLayer::shape(c.kind, frame);
        EXPECT_NE(layer.id, again.id);
        EXPECT_FALSE(layer.id.isNull());
        EXPECT_EQ(layer.name, QLatin1String(c.name));
        EXPECT_EQ(layer.frame, frame);
        EXPECT_EQ(layer.rotation, 0);
        EXPECT_EQ(layer.opacity, 1);
        EXPECT_FALSE(layer.isHidden);
        EXPECT_FALSE(layer.isLocked);
        ASSERT_TRUE(layer.content.asShape());
        EXPECT_EQ(*layer.content.asShape(), (ShapeStyle{c.kind, c.fill, c.stroke, c.strokeWidth, 12}));
    }
}

TEST(DesignLayer, EqualityCoversIDAndContentCase) {
    DesignLayer a = DesignLayer::shape(ShapeKind::rectangle, {});
    DesignLayer b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.id = QUuid::createUuid();
    EXPECT_NE(a, b);
    b = a;
    b.content = LayerContent::image({QStringLiteral("x")});
    EXPECT_NE(a, b);
    EXPECT_NE(LayerContent::text({}), LayerContent::arrow({}));
}

QList<DesignLayer> oneOfEachKind() {
    DesignLayer text;
    text.name = QStringLiteral("Text");
    text.content = LayerContent::text({QStringLiteral("Line one\nLine two {appName}"),
                                       FontDesignOption::serif,
                                       FontWeightOption::bold,
                                       18.5,
                                       {0.1, 0.2, 0.3, 0.4},
                                       HorizontalAlignmentOption::trailing,
                                       -1.5});
    text.frame = {1, 2, 300, 40};
    text.rotation = -15;
    text.opacity = 0.25;
    DesignLayer bare = DesignLayer::shape(ShapeKind::rectangle, {5, 5, 50, 50});
    bare.content.asShape()->fill.reset();
    DesignLayer outlined = DesignLayer::shape(ShapeKind::line, {0, 0, 100, 2});
    outlined.isLocked = true;
    DesignLayer arrow;
    arrow.name = QStringLiteral("Arrow");
    arrow.content = LayerContent::arrow({RGBAColor::white, 2.5, ArrowHeadStyle::chevron, 14, -0.35, true});
    DesignLayer image;
    image.name = QStringLiteral("Picture");
    image.content = LayerContent::image({QStringLiteral("photo.v2"), ImageContentMode::fill});
    image.isHidden = true;
    return {text, bare, outlined, arrow, image};
}

TEST(DesignLayer, EveryKindRoundTripsInOrder) {
    const QList<DesignLayer> layers = oneOfEachKind();
    for (const DesignLayer& layer : layers) {
        SCOPED_TRACE(layer.name.toStdString());
        EXPECT_EQ(roundTrip(layer), layer);
    }
    const QJsonObject shape = JSONWriter::encode(layers[1]);
    const QJsonObject style = shape["content"].toObject()["shape"].toObject()["_0"].toObject();
    EXPECT_EQ(style.keys(), (QStringList{"cornerRadius", "kind", "strokeWidth"}));
    EXPECT_EQ(JSONWriter::encode(layers[0])["content"].toObject().keys(), QStringList{"text"});
}

TEST(LayerContent, ReadingErrors) {
    const char* const wrongCount = "Invalid number of keys found, expected one.";
    const QByteArray text =
        R"({"_0":{"text":"a","design":"system","weight":"regular","size":13,"color":{"red":0,"green":0,"blue":0,"alpha":1},"alignment":"center","letterSpacing":0}})";
    const ReadingErrorCase cases[] = {
        {"{\"text\":" + text + ",\"shape\":{}}", JSONError::Kind::typeMismatch, wrongCount, ""},
        {R"({"picture":{}})", JSONError::Kind::typeMismatch, wrongCount, ""},
        {"{}", JSONError::Kind::typeMismatch, wrongCount, ""},
        {QByteArray(text).replace("\"regular\"", "\"heavy\"").prepend("{\"text\":").append("}"),
         JSONError::Kind::dataCorrupted, "Cannot initialize FontWeightOption from invalid String value heavy",
         "text._0.weight"},
        {R"({"image":{"style":{}}})", JSONError::Kind::keyNotFound, "No value associated with key \"_0\".",
         "image"},
        {R"({"image":{"_0":{"assetID":"a/b","contentMode":"fit"}}})", JSONError::Kind::dataCorrupted,
         "\"a/b\" is not a valid asset id: an asset id must be a plain file name.", "image._0.assetID"},
        {R"({"shape":{"_0":{"kind":"line","fill":{"red":1},"strokeWidth":1,"cornerRadius":0}}})",
         JSONError::Kind::keyNotFound, "No value associated with key \"green\".", "shape._0.fill"},
    };
    expectReadingErrors<LayerContent>(cases);
    // A member named after no case beside a valid one is ignored; so is an unknown payload member.
    const LayerContent read =
        JSONReader::decode<LayerContent>("{\"text\":" + text + ",\"note\":1,\"extra\":{\"a\":2}}");
    EXPECT_EQ(read.asText()->text, QStringLiteral("a"));
}

TEST(DesignLayer, ReadingErrors) {
    QJsonObject valid = JSONWriter::encode(DesignLayer::shape(ShapeKind::ellipse, {}));
    const struct {
        const char* why;
        const char* key;
        QJsonValue value; // undefined removes the member
        JSONError::Kind kind;
    } cases[] = {
        {"isLocked missing", "isLocked", QJsonValue::Undefined, JSONError::Kind::keyNotFound},
        {"id with braces", "id", QStringLiteral("{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}"),
         JSONError::Kind::dataCorrupted},
        {"id not a UUID", "id", QStringLiteral("layer-1"), JSONError::Kind::dataCorrupted},
        {"id a number", "id", 7, JSONError::Kind::typeMismatch},
        {"frame null", "frame", QJsonValue::Null, JSONError::Kind::valueNotFound},
        {"opacity a string", "opacity", QStringLiteral("1"), JSONError::Kind::typeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QJsonObject broken = valid;
        if (c.value.isUndefined())
            broken.remove(QLatin1String(c.key));
        else
            broken.insert(QLatin1String(c.key), c.value);
        const auto error = readError<DesignLayer>(JSONWriter::serialize(broken, JSONWriter::Format::compact));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind);
    }
    // Lower-case UUID text is still a UUID.
    valid.insert("id", QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
    EXPECT_EQ(JSONReader::decode<DesignLayer>(JSONWriter::serialize(valid, JSONWriter::Format::compact)).id,
              QUuid::fromString(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")));
}

template <class E> void expectRawValuesReadBack() {
    SCOPED_TRACE(enumTable(E{}).name);
    QSet<QString> seen;
    for (const E value : allCases<E>()) {
        EXPECT_EQ(enumFromRawValue<E>(rawValue(value)), value);
        seen.insert(rawValue(value));
    }
    EXPECT_EQ(seen.size(), qsizetype(allCases<E>().size()));
}

TEST(Enumerations, EveryCaseReadsBackFromItsRawValue) {
    expectRawValuesReadBack<HorizontalAlignmentOption>();
    expectRawValuesReadBack<ImageAlignment>();
    expectRawValuesReadBack<ImageFormatOption>();
    expectRawValuesReadBack<CompressionFormat>();
    expectRawValuesReadBack<FontDesignOption>();
    expectRawValuesReadBack<FontWeightOption>();
    expectRawValuesReadBack<ShapeKind>();
    expectRawValuesReadBack<ArrowHeadStyle>();
    expectRawValuesReadBack<ImageContentMode>();
    expectRawValuesReadBack<BackgroundFill::Kind>();
}

TEST(Enumerations, TitlesAndRawValues) {
    EXPECT_EQ(title(FontDesignOption::system), QStringLiteral("SF Pro"));
    EXPECT_EQ(title(FontDesignOption::rounded), QStringLiteral("SF Pro Rounded"));
    EXPECT_EQ(title(FontDesignOption::serif), QStringLiteral("New York"));
    EXPECT_EQ(title(FontDesignOption::monospaced), QStringLiteral("SF Mono"));
    EXPECT_EQ(title(FontWeightOption::semibold), QStringLiteral("Semibold"));
    EXPECT_EQ(title(ArrowHeadStyle::chevron), QStringLiteral("Chevron"));
    EXPECT_EQ(title(ImageContentMode::stretch), QStringLiteral("Stretch"));
    EXPECT_EQ(title(HorizontalAlignmentOption::leading), QStringLiteral("Left"));
    EXPECT_EQ(title(HorizontalAlignmentOption::trailing), QStringLiteral("Right"));
    EXPECT_EQ(rawValue(ImageAlignment::bottomTrailing), QStringLiteral("bottomTrailing"));
    EXPECT_EQ(allCases<ImageAlignment>().size(), 9u);
    EXPECT_EQ(allCases<ImageAlignment>()[3], ImageAlignment::leading);
    EXPECT_EQ(rawValue(CompressionFormat::lzfse), QStringLiteral("ULFO"));
    EXPECT_EQ(title(CompressionFormat::bzip2), QStringLiteral("bzip2 (UDBZ)"));
    EXPECT_EQ(detail(CompressionFormat::zlib),
              QStringLiteral("Opens on every macOS version. The safe default."));
    EXPECT_EQ(title(ImageFormatOption::readOnly), QStringLiteral("Read-only, uncompressed"));
    EXPECT_EQ(enumFromRawValue<CompressionFormat>(QStringLiteral("UDBZ")), CompressionFormat::bzip2);
    EXPECT_FALSE(enumFromRawValue<CompressionFormat>(QStringLiteral("bzip2")));
}

} // namespace
} // namespace vantle
