#include "Persistence/PresetLibrary.h"

#include "Models/JSONReader.h"
#include "PersistenceTestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace vantle {
namespace {

using testing::entries;
using testing::readFile;
using testing::writeFile;

QStringList names(const QList<ExportPreset>& presets) {
    QStringList result;
    for (const ExportPreset& preset : presets)
        result.append(preset.name);
    return result;
}

class PresetLibraryTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString file = root.filePath(QStringLiteral("ExportPresets.json"));

    QList<ExportPreset> stored() const { return JSONReader::decodeList<ExportPreset>(readFile(file)); }
};

TEST_F(PresetLibraryTest, AddRenameAndDeleteKeepMemoryAndFileAlike) {
    PresetLibrary library(file);
    EXPECT_TRUE(library.presets().isEmpty());
    QSignalSpy changed(&library, &PresetLibrary::presetsChanged);

    ExportSettings settings;
    settings.volumeName = QStringLiteral("Volume");
    library.add(QStringLiteral("A"), settings);
    library.add(QStringLiteral("B"), settings);
    EXPECT_EQ(names(library.presets()), (QStringList{"B", "A"}));
    EXPECT_EQ(stored(), library.presets());
    EXPECT_FALSE(readFile(file).contains('\n'));

    const QUuid a = library.presets().last().id;
    library.rename(a, QStringLiteral("A renamed"));
    library.rename(QUuid::createUuid(), QStringLiteral("nobody"));
    EXPECT_EQ(names(stored()), (QStringList{"B", "A renamed"}));

    library.remove(a);
    EXPECT_EQ(names(library.presets()), QStringList{"B"});
    EXPECT_EQ(stored(), library.presets());
    EXPECT_EQ(changed.count(), 4);

    PresetLibrary reopened(file);
    EXPECT_EQ(reopened.presets(), library.presets());
}

TEST_F(PresetLibraryTest, AnUndecodableFileIsKeptAsideBeforeTheNextSave) {
    const QByteArray damaged = R"([{"id":"not a uuid","name":"Lost?"}])";
    writeFile(file, damaged);
    PresetLibrary library(file);
    EXPECT_TRUE(library.presets().isEmpty());
    EXPECT_EQ(readFile(file), damaged); // reading alone changes nothing

    library.add(QStringLiteral("New"), ExportSettings());
    const QStringList files = entries(root.path());
    ASSERT_EQ(files.size(), 2) << files.join(", ").toStdString();
    EXPECT_EQ(files.last(), QStringLiteral("ExportPresets.json"));
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("ExportPresets (damaged ")));
    EXPECT_TRUE(files.first().endsWith(QStringLiteral(").json")));
    EXPECT_EQ(readFile(root.filePath(files.first())), damaged);
    EXPECT_EQ(names(stored()), QStringList{"New"});

    library.add(QStringLiteral("Newer"), ExportSettings()); // set aside once only
    EXPECT_EQ(entries(root.path()).size(), 2);
}

TEST_F(PresetLibraryTest, AMissingFileLeavesNothingAside) {
    PresetLibrary library(file);
    library.add(QStringLiteral("First"), ExportSettings());
    EXPECT_EQ(entries(root.path()), QStringList{"ExportPresets.json"});
}

} // namespace
} // namespace vantle
