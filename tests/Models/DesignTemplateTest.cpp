/*
 * Checks how a visual design travels from one DMG project into a template and on into another
 * project, and how templates and export presets behave when applied, written and read as JSON.
 * Most of the template cases start from one fixture project, P, turn it into a template with
 * fromProject, then apply, encode, decode or alter that template. The preset cases build their
 * settings by hand instead, because a preset treats the destination differently from a template.
 * Expected values are mostly spelled out in full, so changing the fixture means changing the
 * expectations that repeat its numbers, labels and asset ids.
 */
#include "Models/DesignTemplate.h"

#include "ModelTestSupport.h"
#include "Models/DMGProject.h"
#include "Models/ExportPreset.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using testing::readError;
using testing::roundTrip;
using testing::writeError;

AppReference appAt(const QString& path, const QString& name) {
    AppReference app;
    app.path = path;
    app.name = name;
    return app;
}

// The layer only refers to its picture by id; the bytes have to be put in the owner's assets
// separately. The write test passes an empty id here on purpose to get a layer that cannot be
// encoded.
DesignLayer imageLayer(const QString& assetID) {
    DesignLayer layer;
    layer.name = QStringLiteral("Picture");
    layer.content = LayerContent::image({assetID, ImageContentMode::fit});
    layer.frame = {10, 10, 100, 100};
    return layer;
}

// Project P of the template cases: a design of its own in every field a template takes.
DMGProject designedProject() {
    DMGProject project;
    project.name = QStringLiteral("P");
    project.app = appAt(QStringLiteral("/Applications/P.app"), QStringLiteral("P"));
    project.window = {700, 450, 33, 44, 96, 14, false};
    project.background.fill = BackgroundFill::radial({0.1, 0.1, 0.1, 1}, {0.2, 0.2, 0.2, 1});
    // The image is optional, so it has to be given a value before the arrow on the next line may
    // reach its assetID.
    project.background.image = BackgroundImage();
    project.background.image->assetID = QStringLiteral("A");
    project.layers = {imageLayer(QStringLiteral("B")), DesignLayer::shape(ShapeKind::line, {0, 0, 50, 2})};
    project.appItem = {{111, 222}, QStringLiteral("P.app")};
    project.applicationsItem = {{333, 222}, QStringLiteral("Apps")};
    // Values go by position, so reordering the members of ExportSettings would shift them.
    // EqualityCoversEveryField later sets verifyChecksum to true and expects a difference, so it
    // has to start as false here.
    project.export_ = {QStringLiteral("P-{build}"),
                       QStringLiteral("P Volume"),
                       QStringLiteral("/p/out"),
                       ImageFormatOption::readOnly,
                       CompressionFormat::lzma,
                       false,
                       false,
                       true};
    project.lastExport =
        ExportRecord{QStringLiteral("/p/out/P.dmg"), QDateTime::currentDateTimeUtc(), 5, true, false, false};
    // Only A, used by the background, and B, used by the image layer, are referenced by the
    // design. The icon and C are there to show that a template leaves unreferenced assets behind.
    project.assets = {{QStringLiteral("app-icon"), "icon"},
                      {QStringLiteral("A"), "a"},
                      {QStringLiteral("B"), "b"},
                      {QStringLiteral("C"), "c"}};
    return project;
}

TEST(DesignTemplate, MadeFromAProjectKeepsTheDesignOnly) {
    const DMGProject project = designedProject();
    // The blanks and tabs around the name are to be trimmed, while the summary has to come through
    // with its spaces untouched.
    const DesignTemplate made =
        DesignTemplate::fromProject(project, QStringLiteral(" \t My Style\t "), QStringLiteral("  spaced  "));
    // The id is text in the form of an uppercase UUID without braces; lowercase letters would fail
    // this pattern.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
            .match(made.id)
            .hasMatch())
        << made.id.toStdString();
    EXPECT_EQ(made.name, QStringLiteral("My Style"));
    EXPECT_EQ(made.summary, QStringLiteral("  spaced  "));
    EXPECT_FALSE(made.isBuiltIn);
    // The creation time comes from the clock during the call, so it is compared with a tolerance
    // of five seconds instead of exactly.
    EXPECT_LE(qAbs(made.createdAt.secsTo(QDateTime::currentDateTimeUtc())), 5);
    EXPECT_EQ(made.window, project.window);
    EXPECT_EQ(made.background, project.background);
    EXPECT_EQ(made.layers, project.layers); // ids kept
    EXPECT_EQ(made.appCenter, (CanvasPoint{111, 222}));
    EXPECT_EQ(made.applicationsCenter, (CanvasPoint{333, 222}));
    // The name patterns, such as P-{build}, and the image options are carried into the template;
    // the destination path is the one export setting that is dropped.
    ExportSettings expectedExport = project.export_;
    expectedExport.destinationPath.reset();
    EXPECT_EQ(made.export_, expectedExport);
    EXPECT_EQ(made.assets,
              (QMap<QString, QByteArray>{{QStringLiteral("A"), "a"}, {QStringLiteral("B"), "b"}}));

    // Trimming stops at spaces and tabs: a trailing line break stays part of the name.
    EXPECT_EQ(DesignTemplate::fromProject(project, QStringLiteral("Name\n"), {}).name,
              QStringLiteral("Name\n"));
    // A second template from the same project gets its own id, so the id does not derive from the
    // content.
    EXPECT_NE(DesignTemplate::fromProject(project, {}, {}).id, made.id);
}

TEST(DesignTemplate, ApplyingGivesTheDesignAndKeepsTheDelivery) {
    const DesignTemplate style =
        DesignTemplate::fromProject(designedProject(), QStringLiteral("P style"), {});
    DMGProject q;
    q.name = QStringLiteral("Q");
    q.app = appAt(QStringLiteral("/Applications/Q.app"), QStringLiteral("Q"));
    q.appItem.label = QStringLiteral("Q.app");
    q.applicationsItem.label = QStringLiteral("Programs");
    q.export_.fileName = QStringLiteral("Q-file");
    q.export_.volumeName = QStringLiteral("Q Volume");
    q.export_.destinationPath = QStringLiteral("/q/out");
    q.lastExport =
        ExportRecord{QStringLiteral("/q/out/Q.dmg"), QDateTime::currentDateTimeUtc(), 9, false, false, false};
    // A clashes with an asset of the template but holds other bytes, and Z is unknown to the
    // template. Together they show whether applying overwrites, adds or clears.
    q.assets = {
        {QStringLiteral("app-icon"), "q icon"}, {QStringLiteral("A"), "old a"}, {QStringLiteral("Z"), "z"}};
    q.layers = {DesignLayer::shape(ShapeKind::ellipse, {})};
    // Applying changes the project in place, so this copy is what the untouched fields are
    // compared with, and it is the fresh start for the second application.
    const DMGProject before = q;

    style.apply(q);
    EXPECT_EQ(q.window, style.window);
    EXPECT_EQ(q.background, style.background);
    // Stops the test on a size mismatch, since the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(q.layers.size(), style.layers.size());
    // Applied layers must have new ids but otherwise equal the template's. Putting the template's
    // id into a copy lets one comparison cover all the remaining fields.
    for (qsizetype index = 0; index < q.layers.size(); ++index) {
        DesignLayer withTemplateID = q.layers[index];
        EXPECT_NE(withTemplateID.id, style.layers[index].id);
        withTemplateID.id = style.layers[index].id;
        EXPECT_EQ(withTemplateID, style.layers[index]);
    }
    // The position comes from the template and the label stays the project's: the app item ends up
    // at 111, 222 but is still called Q.app.
    EXPECT_EQ(q.appItem, (FinderItemPlacement{style.appCenter, QStringLiteral("Q.app")}));
    EXPECT_EQ(q.applicationsItem,
              (FinderItemPlacement{style.applicationsCenter, QStringLiteral("Programs")}));
    // Both names and the destination remain Q's, while the format, the compression and the three
    // switches are those of P.
    EXPECT_EQ(q.export_,
              (ExportSettings{QStringLiteral("Q-file"), QStringLiteral("Q Volume"), QStringLiteral("/q/out"),
                              ImageFormatOption::readOnly, CompressionFormat::lzma, false, false, true}));
    // Assets are merged by id: A changes from "old a" to "a", B is added, and the icon and Z
    // survive even though the template has neither.
    EXPECT_EQ(q.assets, (QMap<QString, QByteArray>{{QStringLiteral("app-icon"), "q icon"},
                                                   {QStringLiteral("A"), "a"},
                                                   {QStringLiteral("B"), "b"},
                                                   {QStringLiteral("Z"), "z"}}));
    EXPECT_EQ(q.templateID, style.id);
    EXPECT_EQ(q.name, before.name);
    EXPECT_EQ(q.app, before.app);
    EXPECT_EQ(q.lastExport, before.lastExport);
    EXPECT_EQ(q.formatVersion, before.formatVersion);

    // Twice gives new ids again; the template keeps its own.
    DMGProject again = before;
    // Starts from the saved project, not from q, so both results come from the same input and
    // differ only through the application itself.
    style.apply(again);
    EXPECT_NE(again.layers[0].id, q.layers[0].id);

    // A template without layers leaves none.
    DesignTemplate empty = style;
    empty.layers.clear();
    // q still holds the two layers of the first application, so an empty result proves that layers
    // are replaced and not appended.
    empty.apply(q);
    EXPECT_TRUE(q.layers.isEmpty());
}

// Unlike a template, a preset also decides the destination. One without a destination clears the
// project's: "/somewhere" becomes empty, while the file and volume names stay.
TEST(ExportPreset, ApplyingKeepsOnlyTheNamePatterns) {
    ExportPreset preset =
        ExportPreset::named(QStringLiteral("Fast"),
                            {QStringLiteral("preset-name"), QStringLiteral("preset volume"), std::nullopt,
                             ImageFormatOption::compressed, CompressionFormat::lzfse, false, true, false});
    EXPECT_NE(preset.id, ExportPreset::named(QStringLiteral("Fast"), preset.settings).id);
    EXPECT_LE(qAbs(preset.createdAt.secsTo(QDateTime::currentDateTimeUtc())), 5);
    DMGProject project;
    project.export_.fileName = QStringLiteral("mine");
    project.export_.volumeName = QStringLiteral("My Volume");
    project.export_.destinationPath = QStringLiteral("/somewhere");
    preset.apply(project);
    EXPECT_EQ(project.export_,
              (ExportSettings{QStringLiteral("mine"), QStringLiteral("My Volume"), std::nullopt,
                              ImageFormatOption::compressed, CompressionFormat::lzfse, false, true, false}));
    preset.settings.destinationPath = QStringLiteral("/preset/dest");
    preset.apply(project);
    EXPECT_EQ(project.export_.destinationPath, QStringLiteral("/preset/dest"));
}

TEST(ExportPreset, RoundTripCutsTheDateToWholeSeconds) {
    ExportPreset preset;
    preset.name = QStringLiteral("  blanks kept ");
    preset.settings.destinationPath = QStringLiteral("/out");
    // The 750 milliseconds would round up to 10:00:01; the expected 10:00:00 shows that the
    // fraction is cut off.
    preset.createdAt = QDateTime(QDate(2025, 3, 1), QTime(10, 0, 0, 750), Qt::UTC);
    ExportPreset expected = preset;
    expected.createdAt = QDateTime(QDate(2025, 3, 1), QTime(10, 0, 0), Qt::UTC);
    EXPECT_EQ(roundTrip(preset), expected);
    const QJsonObject written = JSONWriter::encode(preset);
    // QJsonObject returns its keys sorted, so this list has to be alphabetical whatever order the
    // members are written in.
    EXPECT_EQ(written.keys(), (QStringList{"createdAt", "id", "name", "settings"}));
    EXPECT_EQ(written["createdAt"].toString(), QStringLiteral("2025-03-01T10:00:00Z"));
    // QUuid prints lowercase letters, hence the conversion before comparing with the uppercase id
    // in the JSON.
    EXPECT_EQ(written["id"].toString(), preset.id.toString(QUuid::WithoutBraces).toUpper());

    const QList<ExportPreset> list{preset, ExportPreset()};
    const QList<ExportPreset> read = JSONReader::decodeList<ExportPreset>(
        JSONWriter::encodeListDocument(list, JSONWriter::Format::compact));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0], expected);
    EXPECT_EQ(read[1].id, list[1].id);
}

TEST(DesignTemplate, RoundTripCutsTheDateToWholeSeconds) {
    DesignTemplate made = DesignTemplate::fromProject(designedProject(), QStringLiteral("Mine"), QString());
    // One millisecond before the new year: rounding would move the date into 2025, cutting keeps
    // it in 2024.
    made.createdAt = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    DesignTemplate expected = made;
    expected.createdAt = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::UTC);
    EXPECT_EQ(roundTrip(made), expected);
    // Built-in templates must survive the trip too; their dates are first reduced to whole
    // seconds, as writing does.
    for (const DesignTemplate& builtIn : DesignTemplate::builtIn()) {
        DesignTemplate whole = builtIn;
        whole.createdAt = QDateTime::fromSecsSinceEpoch(builtIn.createdAt.toSecsSinceEpoch(), Qt::UTC);
        EXPECT_EQ(roundTrip(builtIn), whole);
    }
    const QByteArray compact = JSONWriter::encodeDocument(made, JSONWriter::Format::compact);
    EXPECT_TRUE(compact.startsWith("{\"appCenter\":"));
    EXPECT_FALSE(compact.contains('\n'));
    // Asset bytes are written as Base64: the single byte "a" becomes YQ== and "b" becomes Yg==.
    EXPECT_TRUE(compact.contains("\"assets\":{\"A\":\"YQ==\",\"B\":\"Yg==\"}"));
}

TEST(DesignTemplate, ReadsStrictly) {
    const QJsonObject valid = JSONWriter::encode(DesignTemplate::defaultStyle());
    // Each case spoils one member of a valid document, so the error can be traced to that member.
    // A missing member and a null one are different kinds of error. Fractions of a second are
    // refused on reading, which is why writing has to cut them. "AAAA" is valid Base64, so in the
    // asset id cases it is the id that fails.
    const struct {
        const char* why;
        const char* key;
        QJsonValue value; // undefined removes the member
        JSONError::Kind kind;
    } cases[] = {
        {"summary missing", "summary", QJsonValue::Undefined, JSONError::Kind::keyNotFound},
        {"summary null", "summary", QJsonValue::Null, JSONError::Kind::valueNotFound},
        {"assets missing", "assets", QJsonValue::Undefined, JSONError::Kind::keyNotFound},
        {"date with fraction", "createdAt", QStringLiteral("2025-03-01T10:00:00.250Z"),
         JSONError::Kind::dataCorrupted},
        {"date without time", "createdAt", QStringLiteral("2025-03-01"), JSONError::Kind::dataCorrupted},
        {"isBuiltIn a string", "isBuiltIn", QStringLiteral("false"), JSONError::Kind::typeMismatch},
        {"asset id with a slash", "assets", QJsonObject{{"../x", "AAAA"}}, JSONError::Kind::dataCorrupted},
        {"asset id dot", "assets", QJsonObject{{".", "AAAA"}}, JSONError::Kind::dataCorrupted},
        {"asset id empty", "assets", QJsonObject{{"", "AAAA"}}, JSONError::Kind::dataCorrupted},
        {"asset bytes not Base64", "assets", QJsonObject{{"x", "A!=="}}, JSONError::Kind::dataCorrupted},
        {"id leading out of the folder", "id", QStringLiteral("../../evil"), JSONError::Kind::dataCorrupted},
        {"id with NUL", "id", QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")),
         JSONError::Kind::dataCorrupted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QJsonObject broken = valid;
        if (c.value.isUndefined())
            broken.remove(QLatin1String(c.key));
        else
            broken.insert(QLatin1String(c.key), c.value);
        const auto error =
            readError<DesignTemplate>(JSONWriter::serialize(broken, JSONWriter::Format::compact));
        // The error is optional and must be present before its kind is read below.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind);
    }
    QJsonObject withExtra = valid;
    // Unknown members are ignored instead of refused, and isBuiltIn follows the document.
    withExtra.insert("unknownMember", 1);
    withExtra.insert("isBuiltIn", false);
    EXPECT_FALSE(
        JSONReader::decode<DesignTemplate>(JSONWriter::serialize(withExtra, JSONWriter::Format::compact))
            .isBuiltIn);
}

TEST(DesignTemplate, WritingRefusesIDsThatAreNoFileNames) {
    // The path names where encoding failed. A bad asset id is reported at the assets map as a
    // whole, while a bad picture id is located down to the layer's index and member. Replacing the
    // layers with a single one puts the faulty layer at index 0.
    const struct {
        const char* why;
        std::function<void(DesignTemplate&)> change;
        const char* path;
    } cases[] = {
        {"asset id with a slash", [](DesignTemplate& t) { t.assets.insert(QStringLiteral("a/b"), "x"); },
         "assets"},
        {"asset id ..", [](DesignTemplate& t) { t.assets.insert(QStringLiteral(".."), "x"); }, "assets"},
        {"template id with a slash", [](DesignTemplate& t) { t.id = QStringLiteral("/tmp/x"); }, "id"},
        {"layer picture id empty", [](DesignTemplate& t) { t.layers = {imageLayer(QString())}; },
         "layers[0].content.image._0.assetID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        DesignTemplate made = DesignTemplate::fromProject(designedProject(), QStringLiteral("T"), {});
        c.change(made);
        const auto error = writeError(made);
        ASSERT_TRUE(error);
        // The same kind of bad id is dataCorrupted when read but invalidValue when written.
        EXPECT_EQ(error->kind(), JSONError::Kind::invalidValue);
        EXPECT_EQ(error->pathText(), QString::fromUtf8(c.path));
    }
}

TEST(DesignTemplate, EqualityCoversEveryField) {
    const DesignTemplate base =
        DesignTemplate::fromProject(designedProject(), QStringLiteral("T"), QStringLiteral("S"));
    // Each change must give a value that differs from the fixture's, for instance appCenter.y from
    // 222 to 0, or the case proves nothing. A new member of DesignTemplate needs an entry here to
    // be covered.
    const std::function<void(DesignTemplate&)> changes[] = {
        [](DesignTemplate& t) { t.id = QStringLiteral("other"); },
        [](DesignTemplate& t) { t.name = QStringLiteral("U"); },
        [](DesignTemplate& t) { t.summary.clear(); },
        [](DesignTemplate& t) { t.isBuiltIn = true; },
        [](DesignTemplate& t) { t.createdAt = t.createdAt.addSecs(1); },
        [](DesignTemplate& t) { t.window.iconSize = 1; },
        [](DesignTemplate& t) { t.background.image.reset(); },
        [](DesignTemplate& t) { t.layers.clear(); },
        [](DesignTemplate& t) { t.appCenter.y = 0; },
        [](DesignTemplate& t) { t.applicationsCenter.x = 0; },
        [](DesignTemplate& t) { t.export_.verifyChecksum = true; },
        [](DesignTemplate& t) { t.assets[QStringLiteral("A")] = "changed"; },
    };
    for (const auto& change : changes) {
        DesignTemplate changed = base;
        change(changed);
        EXPECT_NE(changed, base);
    }
    const DesignTemplate copy = base;
    EXPECT_EQ(copy, base);
    // Equal templates must hash alike for use as keys in Qt's hash containers; differing hashes
    // for unequal ones are not demanded.
    EXPECT_EQ(qHash(copy), qHash(base));
}

} // namespace
} // namespace vantle
