#include "DMGEngine/VolumeNames.h"

#include "Models/DMGProject.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

const QString kAppPath = QStringLiteral("/Users/me/Build/Foo.app");

DMGProject labelled(const QString& appLabel, const QString& linkLabel) {
    DMGProject project;
    project.appItem.label = appLabel;
    project.applicationsItem.label = linkLabel;
    return project;
}

TEST(VolumeNamesTest, AppFileNameComesFromTheLabelElseTheBundle) {
    struct Case {
        QString label;
        QString appPath;
        QString appFileName;
    };
    const std::vector<Case> cases = {
        {"Installer", kAppPath, "Installer.app"},
        {"Installer.APP", kAppPath, "Installer.APP"},
        {"  a/b:c  ", kAppPath, "a-b-c.app"},
        {"\n\tSetup \r\n", kAppPath, "Setup.app"},
        {"/", kAppPath, "-.app"},
        {"", kAppPath, "Foo.app"},
        {"   ", kAppPath, "Foo.app"},
        {".hidden", kAppPath, "Foo.app"},
        {"", "/Users/me/Build/Foo.app/", "Foo.app"},
        {"", "/Users/me/Build/Tool", "Tool.app"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VolumeNames::derive(labelled(c.label, {}), c.appPath).appFileName, c.appFileName)
            << "label \"" << c.label.toStdString() << "\"";
}

TEST(VolumeNamesTest, LinkNameComesFromTheLabelElseApplications) {
    struct Case {
        QString label;
        QString linkName;
    };
    const std::vector<Case> cases = {
        {"", "Applications"},         {" \t ", "Applications"},     {".apps", "Applications"},
        {"Apps/Tools", "Apps-Tools"}, {" Programme ", "Programme"}, {"a:b", "a-b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VolumeNames::derive(labelled("Foo", c.label), kAppPath).linkName, c.linkName)
            << "label \"" << c.label.toStdString() << "\"";
}

TEST(VolumeNamesTest, VolumeNameTrimsBlanksAndFallsBackToTheAppThenApp) {
    struct Case {
        QString volumeName;
        std::optional<QString> appName;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"  My Volume\t", "Foo", "My Volume"},
        {"Volume\n", "Foo", "Volume\n"}, // only blanks and tabs are trimmed
        {" \t", "Foo Pro", "Foo Pro"},
        {"", " Spaced ", " Spaced "}, // the app's name is taken as it is
        {"", std::nullopt, "App"},
    };
    for (const auto& c : cases) {
        DMGProject project;
        project.export_.volumeName = c.volumeName;
        if (c.appName) {
            AppReference app;
            app.path = kAppPath;
            app.name = *c.appName;
            project.app = app;
        }
        EXPECT_EQ(VolumeNames::derive(project, kAppPath).volumeName, c.expected)
            << "volume name \"" << c.volumeName.toStdString() << "\"";
    }
}

TEST(VolumeNamesTest, SameNamesIgnoreLetterCaseAndComposition) {
    struct Case {
        QString appLabel;
        QString linkLabel;
        bool same;
    };
    const std::vector<Case> cases = {
        {"Setup.app", "setup.APP", true},
        {"Applications", "", false}, // Applications.app beside Applications
        {QStringLiteral("Caf\u00e9"), QStringLiteral("CAFE\u0301.app"), true},
        {"Foo", "Applications", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VolumeNames::derive(labelled(c.appLabel, c.linkLabel), kAppPath).sameNames(), c.same)
            << c.appLabel.toStdString() << " / " << c.linkLabel.toStdString();
}

} // namespace
} // namespace vantle
