#include "Platform/UserTemporaryFolder.h"

#include "Support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform {
namespace {

enum class Before { nothing, widerFolder, link, file };

struct Case {
    const char* name;
    Before before;
    bool accepted;
};

class UserTemporaryFolderTable : public ::testing::TestWithParam<Case> {};

TEST_P(UserTemporaryFolderTable, IsAPrivateFolderOfOursOrNothing) {
    QTemporaryDir temporary;
    QTemporaryDir elsewhere;
    test::ScopedEnvironment tmp("TMPDIR", temporary.path());
    const QString expected = temporary.path() + QStringLiteral("/vantle-") + QString::number(::getuid());
    const QByteArray encoded = QFile::encodeName(expected);
    switch (GetParam().before) {
    case Before::nothing:
        break;
    case Before::widerFolder:
        ASSERT_EQ(::mkdir(encoded.constData(), 0777), 0);
        ASSERT_EQ(::chmod(encoded.constData(), 0777), 0);
        break;
    case Before::link:
        ASSERT_TRUE(QFile::link(elsewhere.path(), expected));
        break;
    case Before::file:
        QFile(expected).open(QIODevice::WriteOnly);
        break;
    }

    const std::optional<QString> folder = UserTemporaryFolder::subfolder(QStringLiteral("Vantle Previews"));
    if (!GetParam().accepted) {
        EXPECT_EQ(folder, std::nullopt);
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
        return;
    }
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, expected + QStringLiteral("/Vantle Previews"));
    for (const QString& made : {expected, *folder}) {
        struct stat status {};
        ASSERT_EQ(::lstat(QFile::encodeName(made).constData(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0700u) << made.toStdString();
    }
    EXPECT_EQ(UserTemporaryFolder::subfolder(QStringLiteral("../escape")), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Table, UserTemporaryFolderTable,
                         ::testing::Values(Case{"Missing", Before::nothing, true},
                                           Case{"OursButOpenToOthers", Before::widerFolder, true},
                                           Case{"PlantedLink", Before::link, false},
                                           Case{"PlantedFile", Before::file, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vantle::platform
