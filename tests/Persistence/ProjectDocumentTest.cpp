#include "Persistence/ProjectDocument.h"

#include "Models/JSONError.h"
#include "Models/JSONWriter.h"
#include "Persistence/PackageFileError.h"
#include "PersistenceTestSupport.h"
#include "Platform/Images/SamplePictures.h"

#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cmath>
#include <functional>
#include <limits>

namespace vantle {
namespace {

using testing::entries;
using testing::readFile;
using testing::writeFile;
namespace samples = platform::images::samples;

// The first bytes of a HEIC file: a box of type "ftyp" with the brand "heic".
const QByteArray kHEICBytes = QByteArray::fromHex("0000001866747970686569630000000068656963");

QImage previewPicture(const DMGProject&) {
    QImage picture(64, 40, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkCyan);
    return picture;
}

QImage noPreview(const DMGProject&) {
    return {};
}

class ProjectDocumentTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString package = root.filePath(QStringLiteral("Installer.vantle"));

    QString at(const QString& name) const { return package + QLatin1Char('/') + name; }

    // A design that uses a background picture, an image layer with HEIC bytes and the app's
    // icon, and holds one picture nothing uses.
    static DMGProject designWithPictures() {
        DMGProject project;
        project.name = QStringLiteral("Pictures");
        project.background.image =
            BackgroundImage{QStringLiteral("BG"), 1, {}, 1, ImageAlignment::center, true};
        DesignLayer layer = DesignLayer::shape(ShapeKind::rectangle, {10, 10, 50, 50});
        layer.content = LayerContent::image(ImageLayerStyle{QStringLiteral("LAYER"), ImageContentMode::fit});
        project.layers.append(layer);
        project.assets.insert(QStringLiteral("app-icon"), samples::png(samples::twoColourImage(8, 8)));
        project.assets.insert(QStringLiteral("BG"), samples::jpeg(samples::twoColourImage(16, 10)));
        project.assets.insert(QStringLiteral("LAYER"), kHEICBytes);
        project.assets.insert(QStringLiteral("stale"), samples::png(samples::twoColourImage(4, 4)));
        return project;
    }
};

TEST_F(ProjectDocumentTest, RoundTripKeepsTheReferencedPicturesUnderTheirIDs) {
    const DMGProject project = designWithPictures();
    ProjectDocument::save(project, package);

    EXPECT_EQ(entries(package), (QStringList{"Assets", "preview.png", "project.json"}));
    EXPECT_EQ(entries(at("Assets")), (QStringList{"BG.jpg", "LAYER.png", "app-icon.png"}));
    EXPECT_EQ(readFile(at("Assets/LAYER.png")), kHEICBytes); // HEIC bytes kept under a png name

    DMGProject expected = project;
    expected.assets.remove(QStringLiteral("stale"));
    EXPECT_EQ(ProjectDocument::read(package), expected);
}

TEST_F(ProjectDocumentTest, ANewProjectGetsTheFinderWindowPreview) {
    const DMGProject project;
    ProjectDocument::save(project, package);
    EXPECT_EQ(entries(package), (QStringList{"Assets", "preview.png", "project.json"}));
    EXPECT_TRUE(entries(at("Assets")).isEmpty());

    const QImage preview(at("preview.png"), "PNG");
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.size(), QSize(640, 400)); // one pixel per window point
    EXPECT_NEAR(preview.dotsPerMeterX(), 2835, 1);
    EXPECT_EQ(ProjectDocument::read(package), project);
}

TEST_F(ProjectDocumentTest, PreviewIsAPNGAtSeventyTwoDotsPerInch) {
    ProjectDocument::save(DMGProject(), package, previewPicture);
    const QImage preview(at("preview.png"), "PNG");
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.size(), QSize(64, 40));
    EXPECT_NEAR(preview.dotsPerMeterX(), 2835, 1);

    ProjectDocument::save(DMGProject(), package, noPreview);
    EXPECT_EQ(entries(package), (QStringList{"Assets", "project.json"}));
    EXPECT_TRUE(entries(at("Assets")).isEmpty());
}

TEST_F(ProjectDocumentTest, ProjectJSONIsPrettyPrintedWithSortedKeysForAnIndependentReader) {
    ProjectDocument::save(designWithPictures(), package, noPreview);
    const QByteArray json = readFile(at("project.json"));
    EXPECT_TRUE(json.contains("\n    \"")) << "one member per line, indented";
    EXPECT_FALSE(json.contains("\"assets\""));

    // Python's own JSON reader checks every object's member order.
    const QString script = QStringLiteral("import json,sys\n"
                                          "def check(pairs):\n"
                                          "    keys=[k for k,_ in pairs]\n"
                                          "    assert keys==sorted(keys), keys\n"
                                          "    return dict(pairs)\n"
                                          "d=json.load(open(sys.argv[1]),object_pairs_hook=check)\n"
                                          "assert d['formatVersion']==1 and d['name']=='Pictures'\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, at("project.json")});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

struct DamagedPackageCase {
    const char* name;
    std::function<void(const QString& package)> make;
    std::optional<ProjectDocument::FormatError::Kind> formatError;
    bool jsonError = false;
};

void PrintTo(const DamagedPackageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedPackageTest : public ::testing::TestWithParam<DamagedPackageCase> {};

TEST_P(DamagedPackageTest, IsRefusedWithTheRightError) {
    QTemporaryDir root;
    const QString package = root.filePath(QStringLiteral("Damaged.vantle"));
    GetParam().make(package);
    try {
        ProjectDocument::read(package);
        FAIL() << "the package was read";
    } catch (const ProjectDocument::FormatError& error) {
        ASSERT_TRUE(GetParam().formatError.has_value()) << error.what();
        EXPECT_EQ(error.kind(), *GetParam().formatError);
    } catch (const JSONError& error) {
        EXPECT_TRUE(GetParam().jsonError) << error.what();
    }
}

const auto kMissingProject = ProjectDocument::FormatError::Kind::missingProject;

INSTANTIATE_TEST_SUITE_P(
    Packages, DamagedPackageTest,
    ::testing::Values(
        DamagedPackageCase{"NotAFolder", [](const QString& p) { writeFile(p, "{}"); }, kMissingProject},
        DamagedPackageCase{"NoProjectFile", [](const QString& p) { QDir().mkpath(p + "/Assets"); },
                           kMissingProject},
        DamagedPackageCase{"ProjectFileIsAFolder",
                           [](const QString& p) { QDir().mkpath(p + "/project.json"); }, kMissingProject},
        DamagedPackageCase{"ProjectFileIsALinkOutOfThePackage",
                           [](const QString& p) {
                               writeFile(p + "/../outside.json", "{}");
                               QDir().mkpath(p);
                               QFile::link(p + "/../outside.json", p + "/project.json");
                           },
                           kMissingProject},
        DamagedPackageCase{"MalformedJSON",
                           [](const QString& p) { writeFile(p + "/project.json", "{\"name\":"); },
                           std::nullopt, true},
        DamagedPackageCase{"EmptyFile", [](const QString& p) { writeFile(p + "/project.json", ""); },
                           std::nullopt, true},
        DamagedPackageCase{
            "NestedMemberMissing",
            [](const QString& p) { writeFile(p + "/project.json", R"({"window":{"width":640}})"); },
            std::nullopt, true},
        DamagedPackageCase{"NewerFormat",
                           [](const QString& p) { writeFile(p + "/project.json", R"({"formatVersion":2})"); },
                           ProjectDocument::FormatError::Kind::newerVersion}),
    [](const ::testing::TestParamInfo<DamagedPackageCase>& info) { return std::string(info.param.name); });

TEST_F(ProjectDocumentTest, NewerFormatIsRefusedWithItsVersionInTheMessage) {
    writeFile(at("project.json"), R"({"formatVersion": 7, "name": "Future"})");
    try {
        ProjectDocument::read(package);
        FAIL();
    } catch (const ProjectDocument::FormatError& error) {
        EXPECT_EQ(error.version(), 7);
        EXPECT_EQ(
            error.message(),
            QStringLiteral("This project was saved by a newer version of Vantle (format 7). Update Vantle "
                           "to open it."));
    }
    EXPECT_EQ(ProjectDocument::FormatError::missingProject().message(),
              QStringLiteral("This project is damaged: project.json is missing."));
}

TEST_F(ProjectDocumentTest, PartialProjectReadsWithNewProjectDefaultsAndVersionOne) {
    for (const QByteArray& json : {QByteArray("{}"), QByteArray(R"({"formatVersion":0,"layers":null})"),
                                   QByteArray(R"({"formatVersion":-3})")}) {
        writeFile(at("project.json"), json);
        EXPECT_EQ(ProjectDocument::read(package), DMGProject()) << json.toStdString();
    }
}

TEST_F(ProjectDocumentTest, AssetsFolderTakesEveryRegularFileAndNothingElse) {
    writeFile(at("project.json"), "{}");
    writeFile(at("Assets/x.png"), "X");
    writeFile(at("Assets/notes.txt"), "N");
    writeFile(at("Assets/.hidden"), "H");
    writeFile(at("Assets/archive.tar.gz"), "A");
    writeFile(at("Assets/sub/inner.png"), "I");
    writeFile(root.filePath("secret.png"), "S");
    QFile::link(root.filePath("secret.png"), at("Assets/linked.png"));

    const DMGProject project = ProjectDocument::read(package);
    EXPECT_EQ(project.assets, (QMap<QString, QByteArray>{
                                  {".hidden", "H"}, {"archive.tar", "A"}, {"notes", "N"}, {"x", "X"}}));

    // Nothing the design does not use survives the next save.
    ProjectDocument::save(project, package, noPreview);
    EXPECT_TRUE(entries(at("Assets")).isEmpty());
}

TEST_F(ProjectDocumentTest, AssetsThatAreAFileOrALinkGiveNoPictures) {
    writeFile(at("project.json"), "{}");
    writeFile(at("Assets"), "not a folder");
    EXPECT_TRUE(ProjectDocument::read(package).assets.isEmpty());

    QFile::remove(at("Assets"));
    writeFile(root.filePath("elsewhere/app-icon.png"), "outside");
    QFile::link(root.filePath("elsewhere"), at("Assets"));
    EXPECT_TRUE(ProjectDocument::read(package).assets.isEmpty());
}

TEST_F(ProjectDocumentTest, SavingReplacesThePreviousPackageWholeAndLeavesNothingBeside) {
    ProjectDocument::save(designWithPictures(), package, previewPicture);
    writeFile(at("extra.txt"), "left by someone");

    DMGProject second;
    second.name = QStringLiteral("Second");
    ProjectDocument::save(second, package, noPreview);

    EXPECT_EQ(entries(root.path()), QStringList{"Installer.vantle"});
    EXPECT_EQ(entries(package), (QStringList{"Assets", "project.json"}));
    EXPECT_EQ(ProjectDocument::read(package), second);
}

TEST_F(ProjectDocumentTest, APackageNameAtTheFileSystemLimitCanBeSaved) {
    const QString longName = root.filePath(QString(248, QLatin1Char('n')) + QStringLiteral(".vantle"));
    ProjectDocument::save(DMGProject(), longName, noPreview);
    ProjectDocument::save(DMGProject(), longName, noPreview);
    EXPECT_EQ(ProjectDocument::read(longName), DMGProject());
}

TEST_F(ProjectDocumentTest, SavingThroughALinkReplacesThePackageItNames) {
    const QString real = root.filePath(QStringLiteral("real/Installer.vantle"));
    QDir().mkpath(QFileInfo(real).path());
    ProjectDocument::save(DMGProject(), real, noPreview);
    ASSERT_TRUE(QFile::link(real, package));

    DMGProject second;
    second.name = QStringLiteral("Through the link");
    ProjectDocument::save(second, package, noPreview);
    EXPECT_TRUE(QFileInfo(package).isSymLink());
    EXPECT_EQ(ProjectDocument::read(real).name, QStringLiteral("Through the link"));
}

TEST_F(ProjectDocumentTest, AFailedSaveLeavesThePreviousPackageAsItWas) {
    ProjectDocument::save(designWithPictures(), package, previewPicture);
    const QByteArray before = readFile(at("project.json"));

    DMGProject unwritable;
    unwritable.window.width = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(ProjectDocument::save(unwritable, package, noPreview), JSONError);

    // A file system refusal half-way: the package file is written, then a picture fails.
    ProjectPackage failing = ProjectDocument::write(DMGProject(), noPreview);
    failing.assetFiles.insert(QString(300, QLatin1Char('x')), "too long a name");
    try {
        failing.writeTo(package);
        ADD_FAILURE() << "a name too long for the file system was written";
    } catch (const PackageFileError& error) {
        EXPECT_TRUE(
            error.message().startsWith(QStringLiteral("\u201CInstaller.vantle\u201D could not be saved: ")))
            << error.what();
    }

    ProjectPackage escaping = ProjectDocument::write(DMGProject(), noPreview);
    escaping.assetFiles.insert(QStringLiteral(".."), "outside");
    EXPECT_THROW(escaping.writeTo(package), PackageFileError);

    EXPECT_EQ(readFile(at("project.json")), before);
    EXPECT_EQ(entries(at("Assets")), (QStringList{"BG.jpg", "LAYER.png", "app-icon.png"}));
    EXPECT_EQ(entries(root.path()), QStringList{"Installer.vantle"});
}

TEST_F(ProjectDocumentTest, AssetIDsThatAreNoPlainFileNameAreRefusedOnWriting) {
    DMGProject project;
    project.background.image = BackgroundImage{QStringLiteral("BG"), 1, {}, 1, ImageAlignment::center, true};
    project.assets.insert(QStringLiteral("BG"), "bytes");
    project.background.image->assetID = QStringLiteral("../../escape");
    project.assets.insert(QStringLiteral("../../escape"), "bytes");
    EXPECT_THROW(ProjectDocument::write(project, noPreview), JSONError);
}

TEST_F(ProjectDocumentTest, SummaryShowsWhatTheRecentListNeeds) {
    DMGProject project;
    project.name = QStringLiteral("Summary");
    AppReference app;
    app.path = QStringLiteral("/Apps/Foo.app");
    app.name = QStringLiteral("Foo");
    project.app = app;
    project.lastExport = ExportRecord{QStringLiteral("/out/Foo.dmg"),
                                      QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC),
                                      42,
                                      true,
                                      false,
                                      false};
    ProjectDocument::save(project, package, previewPicture);

    const std::optional<ProjectSummary> summary = ProjectDocument::summary(package);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->url, QUrl::fromLocalFile(package));
    EXPECT_EQ(summary->name, QStringLiteral("Summary"));
    EXPECT_EQ(summary->appName, QStringLiteral("Foo"));
    EXPECT_EQ(summary->lastExport, project.lastExport);
    EXPECT_EQ(summary->preview, readFile(at("preview.png")));
    ASSERT_TRUE(summary->modified);
    EXPECT_LE(std::abs(summary->modified->secsTo(QDateTime::currentDateTimeUtc())), 60);
}

TEST_F(ProjectDocumentTest, SummaryJudgesOnlyWhetherTheProjectFileReads) {
    writeFile(at("project.json"), R"({"formatVersion": 3, "name": "Newer"})");
    ASSERT_TRUE(ProjectDocument::summary(package));
    EXPECT_EQ(ProjectDocument::summary(package)->name, QStringLiteral("Newer"));
    EXPECT_FALSE(ProjectDocument::summary(package)->preview);
    EXPECT_FALSE(ProjectDocument::summary(package)->appName);

    writeFile(at("project.json"), "not json");
    EXPECT_FALSE(ProjectDocument::summary(package));
    EXPECT_FALSE(ProjectDocument::summary(root.filePath("missing.vantle")));
    QFile::remove(at("project.json"));
    EXPECT_FALSE(ProjectDocument::summary(package));
}

} // namespace
} // namespace vantle
