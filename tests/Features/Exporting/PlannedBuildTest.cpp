#include "Features/Exporting/PlannedBuild.h"

#include "Platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

// The question may take a while, during which the design can change: the build is of the design
// as it is once the user has answered, and it keeps its work folder as the settings say then.
TEST(PlannedBuild, TheRequestTakesTheProjectAndSettingsAsTheyAreOnceTheQuestionIsAnswered) {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const QString keepKey = QString::fromLatin1(platform::UserDefaultKeys::keepWorkFolderOnFailure);
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        DMGProject current;
        current.export_.volumeName = QStringLiteral("Before");
        defaults.setValue(keepKey, !keep);
        QStringList alerts;
        QStringList askedWith;

        const std::optional<BuildRequest> request = PlannedBuild::request(
            [&] { return current; }, QStringLiteral("/Apps/Demo.app"),
            [&](const DMGProject& asked) {
                askedWith << asked.export_.volumeName;
                current.export_.volumeName = QStringLiteral("After");
                defaults.setValue(keepKey, keep);
                return std::optional(ExportPlanner::Output{QStringLiteral("/Out/Demo.dmg"), true});
            },
            [&](const QString& message) { alerts << message; });

        ASSERT_TRUE(request);
        EXPECT_EQ(askedWith, QStringList{QStringLiteral("Before")});
        EXPECT_EQ(request->project.export_.volumeName, QStringLiteral("After"));
        EXPECT_EQ(request->appURL, QStringLiteral("/Apps/Demo.app"));
        EXPECT_EQ(request->outputURL, QStringLiteral("/Out/Demo.dmg"));
        EXPECT_TRUE(request->overwrite);
        EXPECT_EQ(request->keepWorkFolderOnFailure, keep);
        EXPECT_TRUE(alerts.isEmpty());
    }
    defaults.remove(keepKey);
}

} // namespace
} // namespace vantle
