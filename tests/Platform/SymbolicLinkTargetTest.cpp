#include "Platform/SymbolicLinkTarget.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vantle::platform {
namespace {

TEST(SymbolicLinkTarget, IsTheTextTheLinkHoldsEvenWhenItLeadsNowhere) {
    QTemporaryDir folder;
    const QDir root(folder.path());
    ASSERT_EQ(::symlink("/Applications", QFile::encodeName(root.filePath("Applications")).constData()), 0);
    ASSERT_EQ(::symlink("../Résumé", QFile::encodeName(root.filePath("relative")).constData()), 0);
    QFile file(root.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_EQ(symbolicLinkTarget(root.filePath("Applications")), QStringLiteral("/Applications"));
    EXPECT_EQ(symbolicLinkTarget(root.filePath("relative")), QStringLiteral("../Résumé"));
    EXPECT_EQ(symbolicLinkTarget(root.filePath("file")), std::nullopt);
    EXPECT_EQ(symbolicLinkTarget(root.filePath("missing")), std::nullopt);
    EXPECT_EQ(symbolicLinkTarget(folder.path()), std::nullopt);
}

} // namespace
} // namespace vantle::platform
