#include "DMGEngine/ProcessError.h"

#include "DMGEngine/ProcessResult.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(ProcessError, TheMessageNamesTheToolAndShowsTheLastThreeLines) {
    const struct {
        const char* tool;
        qint32 status;
        const char* output;
        const char* message;
    } cases[] = {
        {"hdiutil", 1, "", "hdiutil failed (exit code 1)."},
        {"hdiutil", 1, " \t\n \n\t", "hdiutil failed (exit code 1)."},
        {"codesign", 3, "  only line  \n", "codesign failed (exit code 3): only line"},
        {"ditto", 2, "one\n\ntwo\n\nthree\n\n\nfour\nfive\n",
         "ditto failed (exit code 2): three\nfour\nfive"},
        // The tool's own text may hold what looks like a substitution marker.
        {"hdiutil", -1, "100% of %1 and %2 done", "hdiutil failed (exit code -1): 100% of %1 and %2 done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const ProcessError error(QString::fromUtf8(c.tool), c.status, QString::fromUtf8(c.output));
        EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        EXPECT_STREQ(error.what(), c.message);
    }
}

TEST(ProcessError, FromAResultTakesTheToolsShortNameAndTheCombinedOutput) {
    const ProcessResult result{7, QStringLiteral("out"), QStringLiteral("err")};
    const ProcessError error = ProcessError::fromResult(QStringLiteral("/usr/bin/hdiutil"), result);
    EXPECT_EQ(error.tool(), QStringLiteral("hdiutil"));
    EXPECT_EQ(error.status(), 7);
    EXPECT_EQ(error.output(), QStringLiteral("out\nerr"));
}

} // namespace
} // namespace vantle
