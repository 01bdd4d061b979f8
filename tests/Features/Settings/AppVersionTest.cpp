#include "Features/Settings/AppVersion.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

struct VersionLineCase {
    const char* rule;
    const char* version;
    const char* build;
    const char* line;
};

class AppVersionLine : public ::testing::TestWithParam<VersionLineCase> {};

TEST_P(AppVersionLine, ShowsTheVersionAndTheBuildWithAQuestionMarkForAMissingPart) {
    const VersionLineCase& row = GetParam();
    EXPECT_EQ(AppVersion::line(QString::fromUtf8(row.version), QString::fromUtf8(row.build)),
              QString::fromUtf8(row.line));
}

INSTANTIATE_TEST_SUITE_P(Cases, AppVersionLine,
                         ::testing::Values(VersionLineCase{"Both", "1.2", "7", "1.2 (7)"},
                                           VersionLineCase{"NoBuild", "0.1.0", "", "0.1.0 (?)"},
                                           VersionLineCase{"NoVersion", "", "7", "? (7)"},
                                           VersionLineCase{"Neither", "", "", "? (?)"}),
                         [](const ::testing::TestParamInfo<VersionLineCase>& info) {
                             return std::string(info.param.rule);
                         });

TEST(AppVersion, ThisBuildShowsTheProjectsVersionAndABuildNumber) {
    const QString line = AppVersion::display();
    EXPECT_TRUE(line.startsWith(QStringLiteral(VANTLE_VERSION " ("))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QLatin1Char(')')));
}

} // namespace
} // namespace vantle
