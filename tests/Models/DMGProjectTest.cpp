/*
 * Checks the project document as a value and as JSON. The first tests cover the defaults, the
 * texts and file names made from tokens, and what changes when an app is set. The next ones cover
 * equality and hashing, which have to agree for canonically equivalent text, for both zeros and
 * for pictures in separate buffers. The last ones write and read JSON: the top level forgives
 * missing and null members, nested values do not, and writing refuses values that could not be
 * read back. Most of them start from fullProject, in which the optional members are filled.
 */
#include "Models/DMGProject.h"

#include "ModelTestSupport.h"
#include "Models/TokenText.h"

#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vantle {
namespace {

using testing::decomposed;
using testing::expectReadingErrors;
using testing::readError;
using testing::ReadingErrorCase;
using testing::roundTrip;
using testing::writeError;

// Derives the path from the name, so "Foo" gives "/Applications/Foo.app". Version and build stay
// empty unless given, which lets the tests reach the fallback texts.
AppReference appNamed(const QString& name, std::optional<QString> version = std::nullopt,
                      std::optional<QString> build = std::nullopt) {
    AppReference app;
    app.path = QStringLiteral("/Applications/") + name + QStringLiteral(".app");
    app.name = name;
    app.version = std::move(version);
    app.build = std::move(build);
    return app;
}

// A project with every optional member present and nothing at its default.
DMGProject fullProject() {
    DMGProject project;
    project.formatVersion = 1;
    project.name = QStringLiteral("Café Installer");
    AppReference app = appNamed(QStringLiteral("Foo"), QStringLiteral("2.0"), QStringLiteral("77"));
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end: 3 bytes and 8 letters make 11. The literal is split so that the "b" is not read
    // as another hex digit of \xFF.
    app.bookmark = QByteArray("\x00\x01\xFF"
                              "bookmark",
                              11);
    app.bundleIdentifier = QStringLiteral("com.example.foo");
    app.minimumSystemVersion = QStringLiteral("13.0");
    app.byteSize = 9'007'199'254'740'993; // above 2^53: must not pass through a double
    project.app = app;
    project.window = {700.5, 420, -10, 0, 96, 12, false};
    project.background.fill =
        BackgroundFill::linear(RGBAColor{0.1, 0.2, 0.3, 1}, RGBAColor{1, 0.5, 0, 0.25}, -45);
    project.background.image =
        BackgroundImage{QStringLiteral("BG"), 1.5, {3, -4}, 0.8, ImageAlignment::topTrailing, false};
    // The second layer gets a random ID on each call, so the results of two calls differ. A test
    // that needs equal projects has to copy one.
    project.layers = {DesignLayer::shape(ShapeKind::ellipse, {1, 2, 3, 4}),
                      DesignLayer{QUuid::createUuid(),
                                  QStringLiteral("Picture"),
                                  LayerContent::image({QStringLiteral("IMG"), ImageContentMode::stretch}),
                                  {5, 6, 7, 8},
                                  12.5,
                                  0.5,
                                  true,
                                  true}};
    project.appItem = {{100, 110}, QStringLiteral("Foo.app")};
    project.applicationsItem = {{500, 110}, QStringLiteral("Programme")};
    project.export_ = {QStringLiteral("{appName} {version}"),
                       QStringLiteral("Foo"),
                       QStringLiteral("/tmp/out"),
                       ImageFormatOption::readWrite,
                       CompressionFormat::lzma,
                       false,
                       false,
                       false};
    project.templateID = QStringLiteral("builtin.dark");
    // Whole seconds in UTC, because the date is written to JSON without a fraction and has to
    // survive the round trip.
    project.lastExport = ExportRecord{QStringLiteral("/tmp/out/Foo.dmg"),
                                      QDateTime(QDate(2025, 3, 1), QTime(10, 0, 0), Qt::UTC),
                                      123456,
                                      true,
                                      true,
                                      false};
    return project;
}

TEST(DMGProject, NewProjectHasTheDocumentedValues) {
    const DMGProject project;
    EXPECT_EQ(project.formatVersion, 1);
    EXPECT_EQ(project.name, QStringLiteral("Untitled Installer"));
    EXPECT_FALSE(project.app);
    EXPECT_EQ(project.window, (WindowSettings{640, 400, 200, 140, 128, 13, true}));
    // Channels are fractions of 1, so the byte values are divided by 255 to match exactly.
    EXPECT_EQ(project.background.fill,
              BackgroundFill::solid(RGBAColor{245 / 255.0, 245 / 255.0, 247 / 255.0, 1}));
    EXPECT_FALSE(project.background.image);
    EXPECT_TRUE(project.layers.isEmpty());
    EXPECT_EQ(project.appItem, (FinderItemPlacement{{170, 190}, QStringLiteral("App.app")}));
    EXPECT_EQ(project.applicationsItem, (FinderItemPlacement{{470, 190}, QStringLiteral("Applications")}));
    EXPECT_EQ(project.export_,
              (ExportSettings{QStringLiteral("{appName}-{version}"), QString(), std::nullopt,
                              ImageFormatOption::compressed, CompressionFormat::zlib, true, true, true}));
    EXPECT_FALSE(project.templateID);
    EXPECT_FALSE(project.lastExport);
    EXPECT_TRUE(project.assets.isEmpty());
    // Without an app the tokens take their fallbacks: "{appName}-{version}" becomes "App-1.0", and
    // the suffix is added.
    EXPECT_EQ(project.resolvedFileName(), QStringLiteral("App-1.0.dmg"));
}

TEST(TokenText, ReplacesTheThreeTokensInOrder) {
    // The name itself holds a token, for the case in which the text put in for the name is
    // resolved again by the pass for the build.
    AppReference x = appNamed(QStringLiteral("X {build}"), std::nullopt, QStringLiteral("9"));
    // Missing values fall back to "App", "1.0" and "1", also when there is an app that lacks just
    // the version. Tokens in other capitals and unknown ones stay in the text as they are.
    const struct {
        const char* text;
        std::optional<AppReference> app;
        const char* expected;
    } cases[] = {
        {"{appName} {version} ({build})", appNamed("Foo", "2.0", "77"), "Foo 2.0 (77)"},
        {"{appName}-{version}-{build}", std::nullopt, "App-1.0-1"},
        {"{version}", appNamed("Foo"), "1.0"},
        {"{AppName} {VERSION}", appNamed("Foo", "2"), "{AppName} {VERSION}"},
        {"no braces } here", appNamed("Foo"), "no braces } here"},
        {"{appName}", x, "X 9"}, // text put in by a pass is subject to the later ones
        {"{appName}{appName}", appNamed("A"), "AA"},
        {"{other} {build}", appNamed("Foo", "1", "5"), "{other} 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TokenText::resolve(QString::fromUtf8(c.text), c.app), QString::fromUtf8(c.expected));
    }
}

TEST(DMGProject, ResolvedFileName) {
    // The steps show together in "  My/App:Beta  ": the blanks at the ends go, slash and colon
    // become hyphens, and ".dmg" is added, which gives "My-App-Beta.dmg". A suffix already there
    // in any capitals is kept and not doubled. A pattern with nothing left falls back to the name
    // of the app, which is cleaned the same way, or to "App" without one.
    const struct {
        const char* pattern;
        std::optional<AppReference> app;
        const char* expected;
    } cases[] = {
        {"{appName} {version} ({build})", appNamed("Foo", "2.0", "77"), "Foo 2.0 (77).dmg"},
        {"  My/App:Beta  ", std::nullopt, "My-App-Beta.dmg"},
        {"Installer.DMG", std::nullopt, "Installer.DMG"},
        {"Installer.dmg", std::nullopt, "Installer.dmg"},
        {"   ", appNamed("Foo"), "Foo.dmg"},
        {"\t \u3000", std::nullopt, "App.dmg"}, // ideographic space is a blank too
        {"  ", appNamed("AC/DC"), "AC-DC.dmg"},
        {"{version}", appNamed("Foo"), "1.0.dmg"},
        {"{AppName}", appNamed("Foo"), "{AppName}.dmg"},
        {"Name\n", std::nullopt, "Name\n.dmg"}, // line breaks are not trimmed
        {"", appNamed("a:b"), "a-b.dmg"},
        {"", appNamed(QString(300, u'x')), nullptr}, // longer than a file name takes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        DMGProject project;
        project.app = c.app;
        project.export_.fileName = QString::fromUtf8(c.pattern);
        // A null expected value marks the name of 300 letters. It is cut to 251, so that with the
        // 4 characters of ".dmg" it comes to 255. The suffix survives the cut.
        if (c.expected)
            EXPECT_EQ(project.resolvedFileName(), QString::fromUtf8(c.expected));
        else
            EXPECT_EQ(project.resolvedFileName(), QString(251, u'x') + QStringLiteral(".dmg"));
    }
}

TEST(AppReference, VersionLabel) {
    // The build is left out when it equals the version, and stands alone without brackets when
    // there is no version. With neither, the label is a dash, not an empty text.
    const struct {
        std::optional<QString> version;
        std::optional<QString> build;
        QString expected;
    } cases[] = {
        {QStringLiteral("1.2"), QStringLiteral("1.2"), QStringLiteral("1.2")},
        {QStringLiteral("1.2"), QStringLiteral("40"), QStringLiteral("1.2 (40)")},
        {QStringLiteral("1.2"), std::nullopt, QStringLiteral("1.2")},
        {std::nullopt, QStringLiteral("40"), QStringLiteral("40")},
        {std::nullopt, std::nullopt, QStringLiteral("\u2014")},
    };
    for (const auto& c : cases) {
        AppReference app = appNamed(QStringLiteral("Foo"), c.version, c.build);
        EXPECT_EQ(app.versionLabel(), c.expected);
    }
}

TEST(RGBAColor, HexStringRoundsHalvesAwayFromZero) {
    // A channel is multiplied by 255 and rounded: 0.5 gives 127.5 and so 128, or 80 in hex, while
    // 0.498 gives 126.99 and so 127, or 7F. Values outside 0 to 1 are clamped, so 2 becomes FF and
    // -1 becomes 00; NaN becomes 00 as well. Alpha does not appear in the text.
    const struct {
        RGBAColor color;
        const char* expected;
    } cases[] = {
        {{1, 0.5, 0, 1}, "#FF8000"},
        {RGBAColor::fromBytes(245, 245, 247), "#F5F5F7"},
        {{0.498, 0, 1, 0}, "#7F00FF"},
        {{0, 0, 0, 1}, "#000000"},
        {{2, -1, std::numeric_limits<double>::quiet_NaN(), 1}, "#FF0000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.color.hexString(), QLatin1String(c.expected));
    EXPECT_EQ(RGBAColor::white, (RGBAColor{1, 1, 1, 1}));
}

TEST(DMGProject, SetAppOnANewProjectTakesNameLabelAndIcon) {
    DMGProject project;
    AppInfo info{appNamed(QStringLiteral("Foo")), QByteArray("PNG")};
    // The project still has its placeholder name and label here, so both are taken from the app.
    project.setApp(info);
    EXPECT_EQ(project.app, info.reference);
    EXPECT_EQ(project.appItem.label, QStringLiteral("Foo.app"));
    EXPECT_EQ(project.name, QStringLiteral("Foo"));
    EXPECT_EQ(project.appIconData(), QByteArray("PNG"));
    // Setting an app changes the label of its icon but not where the icon stands.
    EXPECT_EQ(project.appItem.center, DMGProject::newAppItem().center);
}

TEST(DMGProject, SetAppKeepsWhatTheUserChose) {
    // The label is replaced when it is empty, is the placeholder "App.app" or is exactly the label
    // of the previous app; anything else counts as chosen by the user. The project name is
    // replaced just while it is still "Untitled Installer".
    const struct {
        const char* why;
        QString label;
        QString name;
        QString expectedLabel;
        QString expectedName;
    } cases[] = {
        {"label chosen by the user", QStringLiteral("Install Me"), QStringLiteral("Untitled Installer"),
         QStringLiteral("Install Me"), QStringLiteral("Bar")},
        {"label of the previous app", QStringLiteral("Foo.app"), QStringLiteral("My Project"),
         QStringLiteral("Bar.app"), QStringLiteral("My Project")},
        {"empty label", QString(), QStringLiteral("Foo"), QStringLiteral("Bar.app"), QStringLiteral("Foo")},
        {"placeholder label", QStringLiteral("App.app"), QStringLiteral("Foo"), QStringLiteral("Bar.app"),
         QStringLiteral("Foo")},
        {"label differs in case only", QStringLiteral("foo.app"), QStringLiteral("Foo"),
         QStringLiteral("foo.app"), QStringLiteral("Foo")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        DMGProject project;
        // Makes Foo the previous app. The label and name are then overwritten as a user would edit
        // them, before the second app arrives.
        project.setApp({appNamed(QStringLiteral("Foo")), QByteArray("OLD")});
        project.appItem.label = c.label;
        project.name = c.name;
        project.setApp({appNamed(QStringLiteral("Bar")), std::nullopt});
        EXPECT_EQ(project.appItem.label, c.expectedLabel);
        EXPECT_EQ(project.name, c.expectedName);
        EXPECT_EQ(project.app->name, QStringLiteral("Bar"));
        EXPECT_EQ(project.appIconData(), QByteArray("OLD")); // no new icon: the old one stays
    }
}

TEST(DMGProject, ReferencedAssetIDs) {
    DMGProject project;
    project.assets.insert(QStringLiteral("unused"), "x");
    // The icon of the app is always listed, even though this project has no app, while an asset
    // that nothing refers to is left out.
    EXPECT_EQ(project.referencedAssetIDs(), QSet<QString>{QStringLiteral("app-icon")});

    project.background.image = BackgroundImage();
    project.background.image->assetID = QStringLiteral("A");
    DesignLayer image;
    image.content = LayerContent::image({QStringLiteral("B")});
    DesignLayer hidden = image;
    // A hidden layer still needs its picture, as it can be shown again. Both layers use "B", which
    // appears once in the set, and the shape adds nothing.
    hidden.isHidden = true;
    project.layers = {hidden, image, DesignLayer::shape(ShapeKind::rectangle, {})};
    EXPECT_EQ(project.referencedAssetIDs(),
              (QSet<QString>{QStringLiteral("app-icon"), QStringLiteral("A"), QStringLiteral("B")}));
}

TEST(DMGProject, EveryFieldTakesPartInEqualityAndHash) {
    const DMGProject base = fullProject();
    // Each change touches one thing, from top-level members down to single nested values. Several
    // of them go into optionals, which is why the base must have these filled.
    const std::function<void(DMGProject&)> changes[] = {
        [](DMGProject& p) { p.formatVersion = 2; },
        [](DMGProject& p) { p.name += u'!'; },
        [](DMGProject& p) { p.app.reset(); },
        [](DMGProject& p) { p.app->bookmark.reset(); },
        [](DMGProject& p) { p.window.showIconPreview = true; },
        [](DMGProject& p) { p.background.fill = BackgroundFill::radial({}, {}); },
        [](DMGProject& p) { p.background.image->opacity = 0.7; },
        [](DMGProject& p) { p.layers.removeLast(); },
        [](DMGProject& p) { p.layers[0].id = QUuid::createUuid(); },
        [](DMGProject& p) { p.appItem.center.x += 1; },
        [](DMGProject& p) { p.applicationsItem.label = QStringLiteral("Applications"); },
        [](DMGProject& p) { p.export_.mountTest = true; },
        [](DMGProject& p) { p.templateID.reset(); },
        [](DMGProject& p) { p.lastExport->notarized = true; },
        [](DMGProject& p) { p.assets.insert(QStringLiteral("app-icon"), "icon"); },
    };
    for (const auto& change : changes) {
        // A fresh copy for every change, so that each difference is seen alone and not hidden by
        // an earlier one.
        DMGProject changed = base;
        change(changed);
        EXPECT_NE(changed, base);
    }
    EXPECT_EQ(fullProject().name, base.name);
    DMGProject copy = base;
    EXPECT_EQ(copy, base);
    // Just equal projects are compared by hash. Different ones may share a hash, so that is not
    // tested.
    EXPECT_EQ(qHash(copy), qHash(base));
}

TEST(DMGProject, PicturesCompareByTheirBytes) {
    DMGProject a;
    a.assets.insert(QStringLiteral("app-icon"), QByteArray(1000, 'x'));
    // The copy shares its data with the original at first. Detaching the map and assigning a new
    // byte array give it a buffer of its own, so equality cannot rest on both pointing to the same
    // bytes.
    DMGProject b = a;
    b.assets.detach();
    b.assets[QStringLiteral("app-icon")] = QByteArray(1000, 'x');
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // The very last byte is changed while the size stays the same, so a comparison of the sizes or
    // of the first bytes would not be enough.
    b.assets[QStringLiteral("app-icon")][999] = 'y';
    EXPECT_NE(a, b);
}

TEST(DMGProject, TextComparesByCanonicalEquivalence) {
    DMGProject composed = fullProject();
    // "é" is a single code point here. The decomposed form is an "e" followed by a combining
    // accent, which looks the same to the user.
    composed.app->name = QStringLiteral("Caf\u00e9");
    composed.appItem.label = QStringLiteral("Caf\u00e9.app");
    DMGProject other = composed;
    other.name = decomposed(composed.name);
    other.app->name = decomposed(composed.app->name);
    other.appItem.label = decomposed(composed.appItem.label);
    ASSERT_NE(other.name, composed.name); // really different code units
    EXPECT_EQ(other, composed);
    // The hash has to treat both forms alike as well, or equal projects would end up as two
    // entries in a set. The same goes for std::hash below.
    EXPECT_EQ(qHash(other), qHash(composed));
    EXPECT_EQ(std::hash<DMGProject>()(other), std::hash<DMGProject>()(composed));
}

TEST(DMGProject, NegativeZeroEqualsZero) {
    DMGProject a;
    DMGProject b;
    // Negative zero equals zero as a number but has another bit pattern, so the hash has to level
    // the two.
    b.window.originY = -0.0;
    a.window.originY = 0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
}

TEST(DMGProject, JSONRoundTripKeepsEveryFieldButTheAssets) {
    DMGProject project = fullProject();
    project.assets.insert(QStringLiteral("BG"), "bytes");
    DMGProject expected = project;
    // Assets are not part of the JSON, so the project read back is expected without them and
    // otherwise unchanged.
    expected.assets.clear();
    EXPECT_EQ(roundTrip(project), expected);
    EXPECT_EQ(roundTrip(DMGProject()), DMGProject());
}

TEST(DMGProject, WritesOptionalMembersOnlyWhenPresent) {
    const QJsonObject written = JSONWriter::encode(DMGProject());
    // The keys come back sorted. These eight are written for every project; empty optionals are
    // left out entirely and not written as null.
    EXPECT_EQ(written.keys(), (QStringList{"appItem", "applicationsItem", "background", "export",
                                           "formatVersion", "layers", "name", "window"}));
    EXPECT_FALSE(written["export"].toObject().contains("destinationPath"));
    EXPECT_FALSE(written["background"].toObject().contains("image"));
    const QJsonObject full = JSONWriter::encode(fullProject());
    // The eight fixed members plus app, templateID and lastExport make 11.
    EXPECT_EQ(full.keys().size(), 11);
    EXPECT_FALSE(full.contains("assets"));
    EXPECT_EQ(full["lastExport"].toObject()["date"].toString(), QStringLiteral("2025-03-01T10:00:00Z"));
    EXPECT_EQ(full["app"].toObject()["byteSize"].toInteger(), 9'007'199'254'740'993);
    const QString id = full["layers"].toArray()[1].toObject()["id"].toString();
    // The ID has 32 hex digits and 4 hyphens. QUuid by itself writes lower case in braces, so the
    // writer has to change both.
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toUpper());
    EXPECT_FALSE(id.contains(u'{'));
}

TEST(DMGProject, TopLevelReadsLeniently) {
    DMGProject partial;
    partial.name = QStringLiteral("Partial");
    partial.window.width = 800;
    // A missing member and a null one both leave the default in place. Unknown members are
    // skipped, and "assets" is treated as one of them, so its content does not reach the project.
    const struct {
        const char* json;
        DMGProject expected;
    } cases[] = {
        {"{}", DMGProject()},
        {R"({"formatVersion":null,"name":null,"app":null,"window":null,"background":null,"layers":null,
             "appItem":null,"applicationsItem":null,"export":null,"templateID":null,"lastExport":null})",
         DMGProject()},
        {R"({"name":"Partial","window":{"width":800,"height":400,"originX":200,"originY":140,"iconSize":128,
             "textSize":13,"showIconPreview":true},"assets":{"x":"AAAA"},"unknown":[1,2]})",
         partial},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(JSONReader::decode<DMGProject>(c.json), c.expected);
    }
    // A higher format version is read and kept as it is; decoding does not refuse it.
    EXPECT_EQ(JSONReader::decode<DMGProject>(R"({"formatVersion":5})").formatVersion, 5);
    EXPECT_FALSE(JSONReader::decode<DMGProject>(R"({"lastExport":null})").lastExport);
}

TEST(DMGProject, NestedValuesReadStrictly) {
    // Once a nested value is present it has to be complete and of the right type. There is no
    // conversion: "640" is not taken as a number, nor 1 as a Bool, nor 1.5 as a whole number.
    // Base64 without padding and dates with fractions of a second are refused too. The last text
    // of each case is the path to the culprit, with list positions in brackets; for a missing key
    // it names the object around it.
    const ReadingErrorCase cases[] = {
        {R"({"export":{"fileName":"a","volumeName":"","imageFormat":"compressed","compression":"UDZO",
             "useAppIconForVolume":true,"verifyChecksum":true}})",
         JSONError::Kind::keyNotFound, "No value associated with key \"mountTest\".", "export"},
        {R"({"export":{"fileName":"a","volumeName":"","imageFormat":"compressed","compression":"UDRW",
             "useAppIconForVolume":true,"verifyChecksum":true,"mountTest":true}})",
         JSONError::Kind::dataCorrupted, "Cannot initialize CompressionFormat from invalid String value UDRW",
         "export.compression"},
        {R"({"window":{"width":"640","height":400,"originX":200,"originY":140,"iconSize":128,"textSize":13,
             "showIconPreview":true}})",
         JSONError::Kind::typeMismatch, "Expected to decode Double but found a string instead.",
         "window.width"},
        {R"({"window":{"width":640,"height":400,"originX":200,"originY":140,"iconSize":128,"textSize":13,
             "showIconPreview":1}})",
         JSONError::Kind::typeMismatch, "Expected to decode Bool but found a number instead.",
         "window.showIconPreview"},
        {R"({"appItem":{"center":{"x":1,"y":null},"label":"A"}})", JSONError::Kind::valueNotFound,
         "Expected Double value but found null instead.", "appItem.center.y"},
        {R"({"appItem":[]})", JSONError::Kind::typeMismatch,
         "Expected to decode Dictionary<String, Any> but found an array instead.", "appItem"},
        {R"({"formatVersion":1.5})", JSONError::Kind::dataCorrupted,
         "Parsed JSON number <1.5> does not fit in Int64.", "formatVersion"},
        {R"({"name":7})", JSONError::Kind::typeMismatch,
         "Expected to decode String but found a number instead.", "name"},
        {R"({"app":{"path":"/A.app","name":"A","bookmark":"QQ"}})", JSONError::Kind::dataCorrupted,
         "Encountered Data is not valid Base64.", "app.bookmark"},
        {R"({"app":{"path":"/A.app","name":"A","byteSize":"12"}})", JSONError::Kind::typeMismatch,
         "Expected to decode Int64 but found a string instead.", "app.byteSize"},
        {R"({"lastExport":{"path":"/a.dmg","date":"2025-03-01T10:00:00.5Z","byteSize":1,"verified":true,
             "signed":false,"notarized":false}})",
         JSONError::Kind::dataCorrupted, "Expected date string to be ISO8601-formatted.", "lastExport.date"},
        {R"({"layers":{}})", JSONError::Kind::typeMismatch,
         "Expected to decode Array<Any> but found a dictionary instead.", "layers"},
        {R"({"layers":[7]})", JSONError::Kind::typeMismatch,
         "Expected to decode Dictionary<String, Any> but found a number instead.", "layers[0]"},
        {"[]", JSONError::Kind::typeMismatch,
         "Expected to decode Dictionary<String, Any> but found an array instead.", ""},
        {"{\"name\":", JSONError::Kind::dataCorrupted, "The given data was not valid JSON.", ""},
        {"", JSONError::Kind::dataCorrupted, "The given data was not valid JSON.", ""},
    };
    expectReadingErrors<DMGProject>(cases);
}

TEST(DMGProject, ReadsTheFormWrittenByOtherWriters) {
    // Pretty-printed with " : ", escaped slashes, whole numbers without a fraction and an offset
    // date, as another writer of the same format may produce.
    const QByteArray json = R"({
  "appItem" : { "center" : { "x" : 170, "y" : 190 }, "label" : "Foo.app" },
  "applicationsItem" : { "center" : { "x" : 470.5, "y" : 190 }, "label" : "Applications" },
  "background" : { "fill" : { "radial" : { "_0" : { "alpha" : 1, "blue" : 0, "green" : 0, "red" : 1 },
                                           "_1" : { "alpha" : 1, "blue" : 1, "green" : 1, "red" : 1 } } } },
  "export" : { "compression" : "ULFO", "destinationPath" : "\/Users\/me\/Desktop", "fileName" : "{appName}",
               "imageFormat" : "compressed", "mountTest" : false, "useAppIconForVolume" : true,
               "verifyChecksum" : true, "volumeName" : "Foo" },
  "formatVersion" : 1,
  "lastExport" : { "byteSize" : 42, "date" : "2025-03-01T12:00:00+02:00", "notarized" : false,
                   "path" : "\/Users\/me\/Desktop\/Foo.dmg", "signed" : true, "verified" : true },
  "layers" : [ { "content" : { "text" : { "_0" : { "alignment" : "center", "color" : { "alpha" : 1, "blue" : 0,
                 "green" : 0, "red" : 0 }, "design" : "rounded", "letterSpacing" : 0.5, "size" : 13,
                 "text" : "Drag {appName}", "weight" : "semibold" } } },
                 "frame" : { "height" : 24, "width" : 640, "x" : 0, "y" : 330 },
                 "id" : "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "isHidden" : false, "isLocked" : true,
                 "name" : "Hint", "opacity" : 1, "rotation" : 0 } ],
  "name" : "Foo",
  "templateID" : "builtin.default",
  "window" : { "height" : 400, "iconSize" : 128, "originX" : 200, "originY" : 140, "showIconPreview" : true,
               "textSize" : 13, "width" : 640 }
})";
    const DMGProject project = JSONReader::decode<DMGProject>(json);
    EXPECT_EQ(project.export_.destinationPath, QStringLiteral("/Users/me/Desktop"));
    // The file stores short codes for the compression; "ULFO" is the one for lzfse.
    EXPECT_EQ(project.export_.compression, CompressionFormat::lzfse);
    // The offset is taken into account: 12:00 at +02:00 is the same moment as 10:00 UTC.
    EXPECT_EQ(project.lastExport->date, QDateTime(QDate(2025, 3, 1), QTime(10, 0, 0), Qt::UTC));
    EXPECT_EQ(project.applicationsItem.center.x, 470.5);
    ASSERT_EQ(project.layers.size(), 1);
    EXPECT_EQ(project.layers[0].id,
              QUuid::fromString(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")));
    EXPECT_EQ(project.layers[0].content.asText()->weight, FontWeightOption::semibold);
    EXPECT_EQ(project.background.fill, BackgroundFill::radial({1, 0, 0, 1}, RGBAColor::white));
    // The project may be written in another layout than it was read from; what counts is that the
    // values stay the same.
    EXPECT_EQ(roundTrip(project), project);
}

TEST(DMGProject, WritingRefusesWhatCouldNotBeReadBack) {
    // JSON has no way to write NaN or infinity, so the writer has to report them instead of
    // storing something else.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The path leads to the value at fault, through kinds and list positions where needed. Asset
    // IDs follow the same rule as in reading: neither empty nor a path.
    const struct {
        const char* why;
        std::function<void(DMGProject&)> change;
        const char* path;
    } cases[] = {
        {"NaN width", [&](DMGProject& p) { p.window.width = nan; }, "window.width"},
        {"infinite angle", [&](DMGProject& p) { p.background.fill = BackgroundFill::linear({}, {}, inf); },
         "background.fill.linear.angle"},
        {"negative infinity in a layer", [&](DMGProject& p) { p.layers[0].frame.x = -inf; },
         "layers[0].frame.x"},
        {"invalid date", [](DMGProject& p) { p.lastExport->date = QDateTime(); }, "lastExport.date"},
        {"path as asset id", [](DMGProject& p) { p.background.image->assetID = QStringLiteral("../evil"); },
         "background.image.assetID"},
        {"empty asset id", [](DMGProject& p) { p.layers[1].content = LayerContent::image({QString()}); },
         "layers[1].content.image._0.assetID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts from a full project, because the changes go into the last export, the
        // picture and the layers, which a new project lacks.
        DMGProject project = fullProject();
        c.change(project);
        const auto error = writeError(project);
        // Ends the test if writing succeeded, since there would be no error to look into.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), JSONError::Kind::invalidValue);
        EXPECT_EQ(error->pathText(), QString::fromUtf8(c.path));
    }
}

} // namespace
} // namespace vantle
