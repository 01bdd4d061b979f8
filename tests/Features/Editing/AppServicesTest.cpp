/*
 * Checks two things about the services of the editing feature: where the libraries read their
 * files, and how stored settings shape a new project. The library tests point XDG_DATA_HOME at a
 * temporary folder, write any files they need and only then construct AppServices, because the
 * lists are expected to be filled as soon as it exists. The parameterized test needs no
 * AppServices object: it passes its own settings file and templates folder to a static function
 * and compares the returned project with a table row.
 */
#include "Features/Editing/AppServices.h"

#include "Models/JSONWriter.h"
#include "Persistence/ProjectDocument.h"
#include "Platform/UserDefaults.h"
#include "Support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <gtest/gtest.h>
#include <vector>

namespace vantle {
namespace {

// Creates the parent folders first, because QFile does not create missing folders on open. A
// failed ASSERT returns from this helper only, so the calling test runs on and fails later, where
// the file is needed. The bytes reach the disk when the QFile goes out of scope and closes.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Seeds one entry for each of the four libraries and expects exactly that entry back, which shows
// that each one looks in its own place.
TEST(AppServicesTest, BuildsEveryLibraryOnTheApplicationFolders) {
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("data"));
    // Must be set before AppServices is built, since the support folder is expected below it. The
    // guard lives until the end of the test, so later reads and refreshes see the same folder.
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", data};
    const QString support = data + QStringLiteral("/Vantle");

    DesignTemplate made = DesignTemplate::fromProject(DMGProject(), QStringLiteral("Mine"), {});
    // The file is named after the generated template id, the same naming by which the settings
    // test below finds a user template.
    writeFile(support + QStringLiteral("/Templates/") + made.id + QStringLiteral(".dmgtemplate"),
              JSONWriter::encodeDocument(made, JSONWriter::Format::compact));
    const ExportPreset preset = ExportPreset::named(QStringLiteral("Saved"), ExportSettings());
    // Presets share one list document, while templates have a file each.
    writeFile(support + QStringLiteral("/ExportPresets.json"),
              JSONWriter::encodeListDocument(QList<ExportPreset>{preset}, JSONWriter::Format::compact));
    // The two raw strings are joined by the compiler into one JSON array with a single entry. Only
    // the index is written; A.png itself does not exist.
    writeFile(support + QStringLiteral("/Assets/index.json"),
              R"([{"id":"A","name":"Picture","fileName":"A.png","addedAt":"2025-03-01T10:00:00Z",)"
              R"("pixelWidth":4,"pixelHeight":3}])");
    const QString package = root.filePath(QStringLiteral("Recent.vantle"));
    // The callback stands for the preview renderer and returns a null image, so the package is
    // saved without a real picture.
    ProjectDocument::save(DMGProject(), package, [](const DMGProject&) { return QImage(); });
    // Recent projects are seeded through the standard settings as a list of paths, not through a
    // file written to the support folder.
    platform::UserDefaults::standard().setValue(QStringLiteral("recentProjectPaths"), QStringList{package});

    AppServices services;
    // The size checks are ASSERTs because first() must not be called on an empty list.
    ASSERT_EQ(services.templates().userTemplates().size(), 1);
    EXPECT_EQ(services.templates().userTemplates().first().name, QStringLiteral("Mine"));
    ASSERT_EQ(services.presets().presets().size(), 1);
    EXPECT_EQ(services.presets().presets().first().name, QStringLiteral("Saved"));
    ASSERT_EQ(services.assets().assets().size(), 1);
    // The path is the Assets folder joined with the entry's fileName. It is returned although the
    // picture is absent, so neither listing an asset nor asking for its path depends on the file
    // being there.
    EXPECT_EQ(services.assets().fileURL(services.assets().assets().first()),
              support + QStringLiteral("/Assets/A.png"));

    EXPECT_TRUE(services.recents().summaries().isEmpty()); // until the first refresh
    services.recents().refresh();
    // The refresh may still be running when refresh() returns. qWaitFor handles events while it
    // waits, so results delivered through the event loop can arrive, and it gives up after 10000
    // ms instead of hanging.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !services.recents().isRefreshing(); }, 10000));
    ASSERT_EQ(services.recents().summaries().size(), 1);
}

// Only the variable is set and nothing is written, so missing files have to give empty lists and
// not errors.
TEST(AppServicesTest, StartsEmptyOnAFirstLaunch) {
    QTemporaryDir root;
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", root.filePath(QStringLiteral("data"))};
    AppServices services;
    EXPECT_TRUE(services.templates().userTemplates().isEmpty());
    EXPECT_TRUE(services.presets().presets().isEmpty());
    EXPECT_TRUE(services.assets().assets().isEmpty());
    // The test never creates these folders, so finding them proves that constructing AppServices
    // did.
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("data/Vantle/Templates"))).isDir());
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("data/Vantle/Assets"))).isDir());
}

// The settings a row stores, the template files around it, and what the new project gets.
struct TemplateSettingsCase {
    // Becomes the test's name through the generator at the end of the table, so it must be unique
    // and hold only characters that are valid in an identifier.
    const char* rule;
    // Written to the settings file as they are, wrong types included. An empty list leaves every
    // setting unset.
    std::vector<std::pair<const char*, QVariant>> settings;
    const char* templateID; // the template the project was made from
    double windowWidth;     // tells a user file from the built-in of the same id
    // No value means that the project must have no destination at all, which differs from an empty
    // string.
    std::optional<QString> destination;
    CompressionFormat compression;
};

// Has to differ from the width of both built-in templates, or a row could not tell which source
// was used.
constexpr double kUserWidth = 999;

class NewProjectTemplate : public ::testing::TestWithParam<TemplateSettingsCase> {};

// Lays out the same folder for each row and varies only the settings, so a fallback can be blamed
// on the setting alone.
TEST_P(NewProjectTemplate, FollowsTheDefaultSettings) {
    const TemplateSettingsCase& row = GetParam();
    QTemporaryDir root;
    const QString templates = root.filePath(QStringLiteral("Vantle/Templates"));
    // Writes a complete, readable template whose width is 999. Any row that ends up with another
    // width therefore did not use one of these files.
    const auto writeTemplate = [](const QString& path, const QString& id) {
        DesignTemplate made = DesignTemplate::fromProject(DMGProject(), QStringLiteral("Mine"), {});
        made.id = id;
        made.window.width = kUserWidth;
        writeFile(path, JSONWriter::encodeDocument(made, JSONWriter::Format::compact));
    };
    writeTemplate(templates + QStringLiteral("/USER-1.dmgtemplate"), QStringLiteral("USER-1"));
    // Same id as a built-in but a different width: templateID alone would match either source, and
    // only the width shows that the built-in won.
    writeTemplate(templates + QStringLiteral("/builtin.dark.dmgtemplate"), QStringLiteral("builtin.dark"));
    // The closing brace is left out, so the file exists and can be opened but does not parse.
    writeFile(templates + QStringLiteral("/Damaged.dmgtemplate"), "{\"id\": \"Damaged\"");
    // Outside the Templates folder, where no settings value may lead.
    writeTemplate(root.filePath(QStringLiteral("Vantle/Outside.dmgtemplate")), QStringLiteral("Outside"));
    // The link's target is a valid template. If the link were followed the load would succeed, so
    // the fallback expected for "Linked" can only come from refusing the link.
    QFile::link(root.filePath(QStringLiteral("Vantle/Outside.dmgtemplate")),
                templates + QStringLiteral("/Linked.dmgtemplate"));

    // A settings file inside the temporary folder keeps rows apart from each other and from the
    // standard settings used in the first test.
    platform::UserDefaults defaults(root.filePath(QStringLiteral("Vantle.conf")));
    for (const auto& [key, value] : row.settings)
        defaults.setValue(QString::fromLatin1(key), value);

    const DMGProject project = AppServices::newProjectTemplate(defaults, templates);
    EXPECT_EQ(project.templateID, QString::fromLatin1(row.templateID));
    EXPECT_EQ(project.window.width, row.windowWidth);
    EXPECT_EQ(project.export_.destinationPath, row.destination);
    EXPECT_EQ(project.export_.compression, row.compression);
    // The user templates are called "Mine", yet the project must start with the untitled name: a
    // template gives its design, not its name.
    EXPECT_EQ(project.name, DMGProject::untitledName());
    EXPECT_FALSE(project.app);
}

// Taken from the built-in styles instead of being written as numbers, so restyling a template does
// not break the table.
const double kDefaultWidth = DesignTemplate::defaultStyle().window.width;
const double kDarkWidth = DesignTemplate::dark().window.width;

// Each row changes one setting, except the last, which spoils three at once. "../Outside" would
// resolve to Vantle/Outside.dmgtemplate, which exists and is readable, so that row fails if the id
// is simply joined to the folder. For compression, "ULMO" gives lzma, while "UDRO" and the
// lower-case "udbz" leave the template's zlib. A string list where a string is expected counts as
// no setting. Empty strings behave the same way: the default template is used and the destination
// stays unset.
INSTANTIATE_TEST_SUITE_P(
    AppServices, NewProjectTemplate,
    ::testing::Values(TemplateSettingsCase{"NoSettingsGiveTheBuiltInDefault",
                                           {},
                                           "builtin.default",
                                           kDefaultWidth,
                                           std::nullopt,
                                           CompressionFormat::zlib},
                      TemplateSettingsCase{"ABuiltInIDWinsOverAUserFileOfThatName",
                                           {{"defaultTemplate", QStringLiteral("builtin.dark")}},
                                           "builtin.dark",
                                           kDarkWidth,
                                           std::nullopt,
                                           CompressionFormat::zlib},
                      TemplateSettingsCase{"AUserTemplateIsReadFromItsFile",
                                           {{"defaultTemplate", QStringLiteral("USER-1")}},
                                           "USER-1",
                                           kUserWidth,
                                           std::nullopt,
                                           CompressionFormat::zlib},
                      TemplateSettingsCase{"ADeletedUserTemplateFallsBackToTheDefault",
                                           {{"defaultTemplate", QStringLiteral("USER-2")}},
                                           "builtin.default",
                                           kDefaultWidth,
                                           std::nullopt,
                                           CompressionFormat::zlib},
                      TemplateSettingsCase{"ADamagedUserTemplateFallsBackToTheDefault",
                                           {{"defaultTemplate", QStringLiteral("Damaged")}},
                                           "builtin.default",
                                           kDefaultWidth,
                                           std::nullopt,
                                           CompressionFormat::zlib},
                      TemplateSettingsCase{"AnIDCannotLeaveTheTemplatesFolder",
                                           {{"defaultTemplate", QStringLiteral("../Outside")}},
                                           "builtin.default",
                                           kDefaultWidth,
                                           std::nullopt,
                                           CompressionFormat::zlib},
                      TemplateSettingsCase{"ALinkInTheTemplatesFolderIsNotFollowed",
                                           {{"defaultTemplate", QStringLiteral("Linked")}},
                                           "builtin.default",
                                           kDefaultWidth,
                                           std::nullopt,
                                           CompressionFormat::zlib},
                      TemplateSettingsCase{"AnEmptyIDFallsBackToTheDefault",
                                           {{"defaultTemplate", QString()}},
                                           "builtin.default",
                                           kDefaultWidth,
                                           std::nullopt,
                                           CompressionFormat::zlib},
                      TemplateSettingsCase{"TheDestinationSettingBecomesTheProjectsDestination",
                                           {{"defaultDestination", QStringLiteral("/Users/me/Releases")}},
                                           "builtin.default",
                                           kDefaultWidth,
                                           QStringLiteral("/Users/me/Releases"),
                                           CompressionFormat::zlib},
                      TemplateSettingsCase{"AnEmptyDestinationLeavesTheTemplates",
                                           {{"defaultDestination", QString()}},
                                           "builtin.default",
                                           kDefaultWidth,
                                           std::nullopt,
                                           CompressionFormat::zlib},
                      TemplateSettingsCase{"ACompressionCodeBecomesTheProjectsCompression",
                                           {{"defaultCompression", QStringLiteral("ULMO")}},
                                           "builtin.default",
                                           kDefaultWidth,
                                           std::nullopt,
                                           CompressionFormat::lzma},
                      TemplateSettingsCase{"AnUncompressedFormatCodeIsIgnored",
                                           {{"defaultCompression", QStringLiteral("UDRO")}},
                                           "builtin.default",
                                           kDefaultWidth,
                                           std::nullopt,
                                           CompressionFormat::zlib},
                      TemplateSettingsCase{"GarbageValuesAreIgnored",
                                           {{"defaultTemplate", QStringList{"a", "b"}},
                                            {"defaultDestination", QStringList{"x", "y"}},
                                            {"defaultCompression", QStringLiteral("udbz")}},
                                           "builtin.default",
                                           kDefaultWidth,
                                           std::nullopt,
                                           CompressionFormat::zlib}),
    [](const ::testing::TestParamInfo<TemplateSettingsCase>& info) { return std::string(info.param.rule); });

} // namespace
} // namespace vantle
