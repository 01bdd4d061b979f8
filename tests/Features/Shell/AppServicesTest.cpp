#include "Features/Shell/AppServices.h"

#include "Models/JSONWriter.h"
#include "Persistence/ProjectDocument.h"
#include "Platform/UserDefaults.h"
#include "Support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(AppServicesTest, BuildsEveryLibraryOnTheApplicationFolders) {
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("data"));
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", data};
    const QString support = data + QStringLiteral("/Vantle");

    DesignTemplate made = DesignTemplate::fromProject(DMGProject(), QStringLiteral("Mine"), {});
    writeFile(support + QStringLiteral("/Templates/") + made.id + QStringLiteral(".dmgtemplate"),
              JSONWriter::encodeDocument(made, JSONWriter::Format::compact));
    const ExportPreset preset = ExportPreset::named(QStringLiteral("Saved"), ExportSettings());
    writeFile(support + QStringLiteral("/ExportPresets.json"),
              JSONWriter::encodeListDocument(QList<ExportPreset>{preset}, JSONWriter::Format::compact));
    writeFile(support + QStringLiteral("/Assets/index.json"),
              R"([{"id":"A","name":"Picture","fileName":"A.png","addedAt":"2025-03-01T10:00:00Z",)"
              R"("pixelWidth":4,"pixelHeight":3}])");
    const QString package = root.filePath(QStringLiteral("Recent.vantle"));
    ProjectDocument::save(DMGProject(), package, [](const DMGProject&) { return QImage(); });
    platform::UserDefaults::standard().setValue(QStringLiteral("recentProjectPaths"), QStringList{package});

    AppServices services;
    ASSERT_EQ(services.templates().userTemplates().size(), 1);
    EXPECT_EQ(services.templates().userTemplates().first().name, QStringLiteral("Mine"));
    ASSERT_EQ(services.presets().presets().size(), 1);
    EXPECT_EQ(services.presets().presets().first().name, QStringLiteral("Saved"));
    ASSERT_EQ(services.assets().assets().size(), 1);
    EXPECT_EQ(services.assets().fileURL(services.assets().assets().first()),
              support + QStringLiteral("/Assets/A.png"));

    EXPECT_TRUE(services.recents().summaries().isEmpty()); // until the first refresh
    services.recents().refresh();
    ASSERT_EQ(services.recents().summaries().size(), 1);
}

TEST(AppServicesTest, StartsEmptyOnAFirstLaunch) {
    QTemporaryDir root;
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", root.filePath(QStringLiteral("data"))};
    AppServices services;
    EXPECT_TRUE(services.templates().userTemplates().isEmpty());
    EXPECT_TRUE(services.presets().presets().isEmpty());
    EXPECT_TRUE(services.assets().assets().isEmpty());
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("data/Vantle/Templates"))).isDir());
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("data/Vantle/Assets"))).isDir());
}

} // namespace
} // namespace vantle
