#include "Persistence/AssetLibrary.h"

#include "Models/JSONReader.h"
#include "PersistenceTestSupport.h"
#include "Platform/Images/SamplePictures.h"
#include "Support/ScopedEnvironment.h"
#include "Support/WritesFail.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace vantle {
namespace {

using testing::entries;
using testing::readFile;
using testing::writeFile;
namespace samples = platform::images::samples;

class AssetLibraryTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString data = root.filePath(QStringLiteral("data"));
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", data};
    QString folder = root.filePath(QStringLiteral("data/Vantle/Assets"));
    QString index = folder + QStringLiteral("/index.json");
    QString inbox = root.filePath(QStringLiteral("inbox"));

    AssetLibraryTest() { QDir().mkpath(folder); }

    QString source(const QString& name, const QByteArray& bytes) const {
        const QString path = inbox + QLatin1Char('/') + name;
        writeFile(path, bytes);
        return path;
    }
    QList<LibraryAsset> indexed() const { return JSONReader::decodeList<LibraryAsset>(readFile(index)); }
};

TEST_F(AssetLibraryTest, ImportCopiesPicturesAndNamesTheFailures) {
    AssetLibrary library(folder);
    QSignalSpy changed(&library, &AssetLibrary::assetsChanged);
    const QByteArray png = samples::png(samples::twoColourImage(5, 3));
    const AssetLibrary::Added added = library.importFiles(
        {source("p.png", png), source("q.jpg", "only text"), inbox + QStringLiteral("/missing.gif")});

    EXPECT_EQ(added.unreadableFileNames, (QStringList{"q.jpg", "missing.gif"}));
    EXPECT_TRUE(added.unsavedFileNames.isEmpty());
    EXPECT_FALSE(added.saveError);
    ASSERT_EQ(library.assets().size(), 1);
    const LibraryAsset& asset = library.assets().first();
    EXPECT_EQ(asset.name, QStringLiteral("p"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(asset.id)
                    .hasMatch());
    EXPECT_EQ(asset.fileName, asset.id + QStringLiteral(".png"));
    EXPECT_EQ(asset.pixelWidth, 5);
    EXPECT_EQ(asset.pixelHeight, 3);
    EXPECT_EQ(readFile(library.fileURL(asset)), png);
    EXPECT_EQ(indexed(), library.assets());
    EXPECT_FALSE(readFile(index).contains('\n'));
    EXPECT_EQ(changed.count(), 1);

    AssetLibrary reopened(folder);
    EXPECT_EQ(reopened.assets(), library.assets());
}

TEST_F(AssetLibraryTest, PicturesImportedTogetherEndUpNewestFirstWithTheirSniffedExtension) {
    AssetLibrary library(folder);
    ASSERT_TRUE(library
                    .importFiles({source("first.tiff.png", samples::jpeg(samples::twoColourImage(4, 4))),
                                  source("second", samples::gif(6, 2))})
                    .addedAll());
    ASSERT_EQ(library.assets().size(), 2);
    EXPECT_EQ(library.assets().at(0).name, QStringLiteral("second"));
    EXPECT_TRUE(library.assets().at(0).fileName.endsWith(QStringLiteral(".gif")));
    EXPECT_EQ(library.assets().at(1).name, QStringLiteral("first.tiff"));
    EXPECT_TRUE(library.assets().at(1).fileName.endsWith(QStringLiteral(".jpg")));
}

TEST_F(AssetLibraryTest, HEICIsStoredUnderAPNGNameWithItsBytesUnchanged) {
    const QByteArray heic = samples::heic(samples::twoColourImage(8, 6));
    if (heic.isEmpty())
        GTEST_SKIP() << "no HEVC encoder installed";
    AssetLibrary library(folder);
    EXPECT_TRUE(library.importFiles({source("photo.heic", heic)}).addedAll());
    const LibraryAsset& asset = library.assets().first();
    EXPECT_TRUE(asset.fileName.endsWith(QStringLiteral(".png")));
    EXPECT_EQ(readFile(library.fileURL(asset)), heic);
    EXPECT_EQ(asset.pixelWidth, 8);
    EXPECT_EQ(asset.pixelHeight, 6);
}

TEST_F(AssetLibraryTest, RenameAndDeleteChangeTheIndexAndTrashTheCopy) {
    AssetLibrary library(folder);
    ASSERT_TRUE(library
                    .importFiles({source("a.png", samples::png(samples::twoColourImage(2, 2))),
                                  source("b.png", samples::png(samples::twoColourImage(3, 3)))})
                    .addedAll());
    QSignalSpy changed(&library, &AssetLibrary::assetsChanged);
    const LibraryAsset a = library.assets().last();
    const LibraryAsset b = library.assets().first();

    EXPECT_FALSE(library.rename(a.id, QStringLiteral("Renamed")));
    EXPECT_FALSE(library.rename(QStringLiteral("nobody"), QStringLiteral("x")));
    EXPECT_EQ(indexed().last().name, QStringLiteral("Renamed"));

    EXPECT_FALSE(library.remove(a.id));
    EXPECT_FALSE(QFileInfo::exists(library.fileURL(a)));
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/Trash/files/") + a.fileName));

    QFile::remove(library.fileURL(b)); // already gone: the record goes all the same
    EXPECT_FALSE(library.remove(b.id));
    EXPECT_FALSE(library.remove(QStringLiteral("nobody")));
    EXPECT_TRUE(library.assets().isEmpty());
    EXPECT_TRUE(indexed().isEmpty());
    EXPECT_EQ(changed.count(), 3);
}

struct UnsafeIndexCase {
    const char* name;
    const char* fileName;
};

class UnsafeIndexTest : public AssetLibraryTest, public ::testing::WithParamInterface<UnsafeIndexCase> {};

TEST_P(UnsafeIndexTest, AFileNameOutOfTheFolderSpoilsTheIndexWhichIsKeptAside) {
    const QString secret = root.filePath(QStringLiteral("data/Vantle/secret.png"));
    writeFile(secret, "precious");
    const QByteArray damaged =
        QStringLiteral(R"([{"id":"X","name":"x","fileName":"%1","addedAt":"2025-03-01T10:00:00Z",)"
                       R"("pixelWidth":1,"pixelHeight":1}])")
            .arg(QString::fromUtf8(GetParam().fileName))
            .toUtf8();
    writeFile(index, damaged);

    AssetLibrary library(folder);
    EXPECT_TRUE(library.assets().isEmpty());
    EXPECT_FALSE(library.remove(QStringLiteral("X")));
    EXPECT_EQ(readFile(secret), "precious");

    QStringList aside = entries(folder).filter(QStringLiteral("index (damaged "));
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(aside.first().endsWith(QStringLiteral(").json")));
    EXPECT_EQ(readFile(folder + QLatin1Char('/') + aside.first()), damaged);
    ASSERT_TRUE(library.setAsideFile());
    EXPECT_EQ(library.setAsideFile()->keptAt, folder + QLatin1Char('/') + aside.first());

    EXPECT_TRUE(
        library.importFiles({source("p.png", samples::png(samples::twoColourImage(2, 2)))}).addedAll());
    EXPECT_EQ(indexed().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Index, UnsafeIndexTest,
    ::testing::Values(UnsafeIndexCase{"ParentFolder", "../secret.png"},
                      UnsafeIndexCase{"AbsolutePath", "/etc/passwd"}, UnsafeIndexCase{"DotDot", ".."},
                      UnsafeIndexCase{"TheIndexItself", "index.json"}, UnsafeIndexCase{"Empty", ""}),
    [](const ::testing::TestParamInfo<UnsafeIndexCase>& info) { return std::string(info.param.name); });

TEST_F(AssetLibraryTest, AnIndexThatIsNotJSONIsSetAsideToo) {
    writeFile(index, "\x89garbage");
    AssetLibrary library(folder);
    ASSERT_TRUE(library.setAsideFile());
    EXPECT_TRUE(library.setAsideFile()->wasMoved());
    EXPECT_EQ(readFile(library.setAsideFile()->keptAt), "\x89garbage");
    EXPECT_FALSE(QFileInfo::exists(index));
}

// A full disk while importing, renaming and deleting: the index stays whole, no picture copy is
// left behind unlisted, nothing is shown as changed, and the reason names the index.
TEST_F(AssetLibraryTest, AnIndexThatCannotBeSavedLeavesThePicturesAsTheyWere) {
    AssetLibrary library(folder);
    ASSERT_TRUE(
        library.importFiles({source("kept.png", samples::png(samples::twoColourImage(2, 2)))}).addedAll());
    const LibraryAsset kept = library.assets().first();
    const QByteArray before = readFile(index);
    const QString small = source("small.png", samples::png(samples::twoColourImage(2, 2)));
    const QStringList filesBefore = entries(folder);
    QSignalSpy changed(&library, &AssetLibrary::assetsChanged);

    AssetLibrary::Added added;
    std::optional<FileSystemError> renamed, removed;
    {
        // Room for the small picture's copy, none for the longer index.
        test::WritesFail full(QFileInfo(small).size());
        added = library.importFiles({small});
    }
    {
        test::WritesFail full;
        renamed = library.rename(kept.id, QStringLiteral("Renamed"));
        removed = library.remove(kept.id);
    }
    EXPECT_EQ(added.unsavedFileNames, QStringList{"small.png"});
    ASSERT_TRUE(added.saveError);
    EXPECT_TRUE(added.saveError->message().contains(QStringLiteral("“index.json”")))
        << added.saveError->message().toStdString();
    ASSERT_TRUE(renamed);
    ASSERT_TRUE(removed);
    EXPECT_EQ(library.assets(), QList<LibraryAsset>{kept});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(readFile(index), before);
    EXPECT_EQ(entries(folder), filesBefore);
    EXPECT_FALSE(readFile(library.fileURL(kept)).isEmpty());
}

TEST_F(AssetLibraryTest, APictureThatCannotBeCopiedIsNamedWithTheReason) {
    AssetLibrary library(folder);
    const QString picture = source("p.png", samples::png(samples::twoColourImage(8, 8)));
    AssetLibrary::Added added;
    {
        test::WritesFail full;
        added = library.importFiles({picture});
    }
    EXPECT_EQ(added.unsavedFileNames, QStringList{"p.png"});
    EXPECT_TRUE(added.unreadableFileNames.isEmpty());
    ASSERT_TRUE(added.saveError);
    EXPECT_TRUE(library.assets().isEmpty());
    EXPECT_TRUE(entries(folder).filter(QStringLiteral(".png")).isEmpty());
}

} // namespace
} // namespace vantle
