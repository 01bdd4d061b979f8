#include "Platform/PathInsideFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

namespace vantle::platform {
namespace {

TEST(PathInsideFolder, BelowComparesWholeComponentsAndLeavesTheFolderItselfOut) {
    using Case = std::tuple<const char*, const char*, bool>; // folder, path, below
    for (const auto& [folder, path, below] :
         {Case{"/mnt/vol", "/mnt/vol/x", true}, Case{"/mnt/vol", "/mnt/vol/x/y", true},
          Case{"/mnt/vol", "/mnt/volume2/x", false}, Case{"/mnt/vol", "/mnt/vol", false},
          Case{"/mnt/vol", "/mnt", false}, Case{"/", "/mnt", true}, Case{"/", "/", false},
          Case{"", "/mnt", false}})
        EXPECT_EQ(isBelow(QString::fromLatin1(folder), QString::fromLatin1(path)), below)
            << folder << " " << path;
}

TEST(PathInsideFolder, ALinkThatLeadsOutIsNotInside) {
    QTemporaryDir temporary;
    QTemporaryDir elsewhere;
    const QDir root(temporary.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("bundle/Contents")));
    QFile file(root.filePath(QStringLiteral("bundle/Contents/Info.plist")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("bundle/Contents/Info.plist")),
                            root.filePath(QStringLiteral("bundle/Contents/Inner"))));
    ASSERT_TRUE(QFile::link(elsewhere.path(), root.filePath(QStringLiteral("bundle/Contents/Outer"))));
    const QString bundle = root.filePath(QStringLiteral("bundle"));
    const QString info = QDir(bundle).canonicalPath() + QStringLiteral("/Contents/Info.plist");

    EXPECT_EQ(resolvedPathInside(bundle, bundle + QStringLiteral("/Contents/Info.plist")), info);
    EXPECT_EQ(resolvedPathInside(bundle, bundle + QStringLiteral("/Contents/Inner")), info);
    EXPECT_EQ(resolvedPathInside(bundle, bundle + QStringLiteral("/Contents/Outer")), std::nullopt);
    EXPECT_EQ(resolvedPathInside(bundle, bundle + QStringLiteral("/Contents/../../bundle/Contents")),
              QDir(bundle).canonicalPath() + QStringLiteral("/Contents"));
    EXPECT_EQ(resolvedPathInside(bundle, bundle + QStringLiteral("/Contents/missing")), std::nullopt);
    EXPECT_EQ(resolvedPathInside(bundle, bundle), std::nullopt);
}

} // namespace
} // namespace vantle::platform
