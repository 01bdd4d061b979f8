#include "Persistence/PresetLibrary.h"

#include "Models/JSONReader.h"
#include "PersistenceTestSupport.h"
#include "Support/PermissionsBind.h"
#include "Support/WritesFail.h"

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
    EXPECT_FALSE(library.add(QStringLiteral("A"), settings));
    EXPECT_FALSE(library.add(QStringLiteral("B"), settings));
    EXPECT_EQ(names(library.presets()), (QStringList{"B", "A"}));
    EXPECT_EQ(stored(), library.presets());
    EXPECT_FALSE(readFile(file).contains('\n'));

    const QUuid a = library.presets().last().id;
    EXPECT_FALSE(library.rename(a, QStringLiteral("A renamed")));
    EXPECT_FALSE(library.rename(QUuid::createUuid(), QStringLiteral("nobody")));
    EXPECT_EQ(names(stored()), (QStringList{"B", "A renamed"}));

    EXPECT_FALSE(library.remove(a));
    EXPECT_EQ(names(library.presets()), QStringList{"B"});
    EXPECT_EQ(stored(), library.presets());
    EXPECT_EQ(changed.count(), 4);

    PresetLibrary reopened(file);
    EXPECT_EQ(reopened.presets(), library.presets());
}

TEST_F(PresetLibraryTest, AnUndecodableFileIsSetAsideAtOnceAndNamed) {
    const QByteArray damaged = R"([{"id":"not a uuid","name":"Lost?"}])";
    writeFile(file, damaged);
    PresetLibrary library(file);
    EXPECT_TRUE(library.presets().isEmpty());

    const QStringList files = entries(root.path());
    ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString();
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("ExportPresets (damaged ")));
    EXPECT_TRUE(files.first().endsWith(QStringLiteral(").json")));
    EXPECT_EQ(readFile(root.filePath(files.first())), damaged);
    ASSERT_TRUE(library.setAsideFile());
    EXPECT_EQ(library.setAsideFile()->foundAt, file);
    EXPECT_EQ(library.setAsideFile()->keptAt, root.filePath(files.first()));
    EXPECT_TRUE(library.setAsideFile()->notice().contains(files.first()));

    EXPECT_FALSE(library.add(QStringLiteral("New"), ExportSettings()));
    EXPECT_EQ(names(stored()), QStringList{"New"});
    EXPECT_EQ(entries(root.path()).size(), 2);
    EXPECT_FALSE(PresetLibrary(file).setAsideFile());
}

TEST_F(PresetLibraryTest, AnUndecodableFileThatCannotBeMovedIsNeverWrittenOver) {
    const QByteArray damaged = "{ not a list";
    writeFile(file, damaged);
    QFile::setPermissions(root.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    test::PermissionsBind permissions;
    ASSERT_TRUE(permissions.holds());
    PresetLibrary library(file);
    ASSERT_TRUE(library.setAsideFile());
    EXPECT_FALSE(library.setAsideFile()->wasMoved());
    QFile::setPermissions(root.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const std::optional<FileSystemError> error = library.add(QStringLiteral("New"), ExportSettings());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message().contains(QStringLiteral("ExportPresets.json")));
    EXPECT_TRUE(library.presets().isEmpty());
    EXPECT_EQ(readFile(file), damaged);
}

// A full disk: the old file stays whole, the change is not shown as made, and the caller gets
// the reason naming the file.
TEST_F(PresetLibraryTest, ASaveThatFailsKeepsTheOldFileAndTheListAsTheyWere) {
    PresetLibrary library(file);
    ASSERT_FALSE(library.add(QStringLiteral("Kept"), ExportSettings()));
    const QByteArray before = readFile(file);
    const QUuid kept = library.presets().first().id;
    QSignalSpy changed(&library, &PresetLibrary::presetsChanged);

    std::optional<FileSystemError> added, renamed, removed;
    {
        test::WritesFail full;
        added = library.add(QStringLiteral("Lost"), ExportSettings());
        renamed = library.rename(kept, QStringLiteral("Renamed"));
        removed = library.remove(kept);
    }
    for (const std::optional<FileSystemError>& error : {added, renamed, removed}) {
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->message().contains(QStringLiteral("“ExportPresets.json”")))
            << error->message().toStdString();
    }
    EXPECT_EQ(names(library.presets()), QStringList{"Kept"});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(entries(root.path()), QStringList{"ExportPresets.json"}); // no half-written file left
    EXPECT_EQ(PresetLibrary(file).presets(), library.presets());
}

TEST_F(PresetLibraryTest, SeveralPresetsAreRemovedInOneSave) {
    PresetLibrary library(file);
    for (const char* name : {"A", "B", "C"})
        ASSERT_FALSE(library.add(QString::fromLatin1(name), ExportSettings()));
    QSignalSpy changed(&library, &PresetLibrary::presetsChanged);
    EXPECT_FALSE(
        library.remove({library.presets().at(0).id, library.presets().at(2).id, QUuid::createUuid()}));
    EXPECT_EQ(names(stored()), QStringList{"B"});
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PresetLibraryTest, AMissingFileLeavesNothingAside) {
    PresetLibrary library(file);
    EXPECT_FALSE(library.add(QStringLiteral("First"), ExportSettings()));
    EXPECT_EQ(entries(root.path()), QStringList{"ExportPresets.json"});
    EXPECT_FALSE(library.setAsideFile());
}

} // namespace
} // namespace vantle
