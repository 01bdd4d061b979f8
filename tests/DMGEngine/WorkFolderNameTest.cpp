#include "DMGEngine/WorkFolderName.h"

#include "Platform/ProcessOwner.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace vantle {
namespace {

const QString kUUID = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");

// This process's stamp with a start time no process of its id had: an owner that is gone.
QString goneOwner() {
    platform::ProcessOwner owner = platform::ProcessOwner::current();
    owner.startTime += 1;
    return owner.stamp();
}

TEST(WorkFolderName, ANewBuildsFolderNamesThisProcessAsItsLiveOwner) {
    const QString name = WorkFolderName::forNewBuild();
    EXPECT_TRUE(name.startsWith(QStringLiteral("Vantle-") + platform::ProcessOwner::current().stamp() + '-'))
        << qPrintable(name);
    EXPECT_FALSE(WorkFolderName::isAbandoned(name));
    EXPECT_NE(WorkFolderName::forNewBuild(), name);
}

TEST(WorkFolderName, AValidationsFolderNamesThisProcessAsItsLiveOwner) {
    const QString name = WorkFolderName::forValidation();
    EXPECT_TRUE(
        name.startsWith(QStringLiteral("Vantle-validate-") + platform::ProcessOwner::current().stamp() + '-'))
        << qPrintable(name);
    EXPECT_FALSE(WorkFolderName::isAbandoned(name));
}

TEST(WorkFolderName, OnlyAFolderOfABuildWhoseProcessIsGoneIsAbandoned) {
    const QString gone = QStringLiteral("Vantle-") + goneOwner() + '-' + kUUID;
    const struct {
        QString name;
        bool abandoned;
        QString kept;
    } cases[] = {
        {gone, true, QStringLiteral("Vantle-") + kUUID},
        // Kept for the user: no start removes it.
        {QStringLiteral("Vantle-") + kUUID, false, QStringLiteral("Vantle-") + kUUID},
        // Names that only look alike are not ours to remove.
        {gone + QStringLiteral("x"), false, gone + QStringLiteral("x")},
        {gone.toLower(), false, gone.toLower()},
        {QStringLiteral("Vantle-validate-") + kUUID, false, QStringLiteral("Vantle-validate-") + kUUID},
        // A validation's mount folder, killed with its volume open.
        {QStringLiteral("Vantle-validate-") + goneOwner() + '-' + kUUID, true,
         QStringLiteral("Vantle-validate-") + goneOwner() + '-' + kUUID},
        {QStringLiteral("Vantle Previews"), false, QStringLiteral("Vantle Previews")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorkFolderName::isAbandoned(c.name), c.abandoned) << qPrintable(c.name);
        EXPECT_EQ(WorkFolderName::kept(c.name), c.kept) << qPrintable(c.name);
    }
}

} // namespace
} // namespace vantle
