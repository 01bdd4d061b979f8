#include "Services/BusyDiskImages.h"

#include "Platform/CanonicalPath.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace vantle {
namespace {

struct BusyDiskImagesTest : ::testing::Test {
    QTemporaryDir folder;
    BusyDiskImages images;

    QString made(const QString& name) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
};

// However the path is spelt, one file has one holder; the next may claim it once it is let go.
TEST_F(BusyDiskImagesTest, OneHolderPerFileUntilItsClaimEnds) {
    const QString dmg = made(QStringLiteral("App.dmg"));
    ASSERT_TRUE(QFile::link(dmg, folder.filePath(QStringLiteral("Link.dmg"))));
    {
        BusyDiskImages::Claim first = images.claim(dmg);
        ASSERT_TRUE(first);
        for (const QString& spelling : QStringList{folder.path() + QStringLiteral("/./App.dmg"),
                                                   folder.filePath(QStringLiteral("Link.dmg"))}) {
            SCOPED_TRACE(spelling.toStdString());
            EXPECT_TRUE(images.isBusy(spelling));
            EXPECT_FALSE(images.claim(spelling));
        }
        // A refused claim lets go of nothing when it goes.
        EXPECT_TRUE(images.isBusy(dmg));

        BusyDiskImages::Claim moved = std::move(first);
        EXPECT_FALSE(first);
        first.release();
        EXPECT_TRUE(images.isBusy(dmg));
    }
    EXPECT_FALSE(images.isBusy(dmg));
    EXPECT_TRUE(images.claim(dmg));
}

// A claim lets go of the file it was taken on, whatever became of the file while it was held: a
// key worked out again after a delete or a rename would differ and leave the path busy for good.
TEST_F(BusyDiskImagesTest, ReleaseFreesTheFileDeletedOrRenamedMeanwhile) {
    struct Case {
        const char* name;
        std::function<void(const QString& dmg)> change;
    };
    const Case cases[] = {
        {"deleted", [](const QString& dmg) { ASSERT_TRUE(QFile::remove(dmg)); }},
        {"renamed",
         [](const QString& dmg) { ASSERT_TRUE(QFile::rename(dmg, dmg + QStringLiteral(".old"))); }},
        {"its folder link retargeted", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Through a linked folder, so that the path spelt again no longer leads to the key.
        QTemporaryDir place;
        const QString real = place.filePath(QStringLiteral("Real"));
        ASSERT_TRUE(QDir().mkpath(real));
        ASSERT_TRUE(QFile::link(real, place.filePath(QStringLiteral("Out"))));
        const QString dmg = place.filePath(QStringLiteral("Out/App.dmg"));
        QFile file(dmg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();

        BusyDiskImages::Claim claim = images.claim(dmg);
        ASSERT_TRUE(claim);
        const QString key = claim.key();
        if (c.change) {
            c.change(dmg);
        } else {
            ASSERT_TRUE(QFile::remove(place.filePath(QStringLiteral("Out"))));
            ASSERT_TRUE(QDir().mkpath(place.filePath(QStringLiteral("Out"))));
        }
        ASSERT_NE(platform::canonicalPath(dmg), key); // the path no longer leads to what was claimed
        claim.release();
        EXPECT_FALSE(images.isBusy(key));
        EXPECT_FALSE(images.isBusy(dmg));
        EXPECT_TRUE(images.claim(key));
    }
}

} // namespace
} // namespace vantle
