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

TEST(ProcessError, TheReasonIsTheToolsOwnErrorLinesNotItsProgress) {
    const struct {
        const char* rule;
        ProcessResult result;
        const char* message;
    } cases[] = {
        {"the error output wins over progress on the standard output",
         {1, "PERCENT:0\nPERCENT:19\n", "hdiutil: create failed - No space left on device\n"},
         "hdiutil failed (exit code 1): hdiutil: create failed - No space left on device"},
        {"progress lines in the error output are left out",
         {1, "", "PERCENT:5\nhdiutil: attach failed - no mountable file systems\nPERCENT:-1\n"},
         "hdiutil failed (exit code 1): hdiutil: attach failed - no mountable file systems"},
        {"without an error output the standard output's last lines, progress left out",
         {2, "PERCENT:10\nfirst\nsecond\nthird\nfourth\nPERCENT:20\n", ""},
         "hdiutil failed (exit code 2): second\nthird\nfourth"},
        {"only progress: no reason", {1, "PERCENT:19\n", " \n"}, "hdiutil failed (exit code 1)."},
        {"exit code 9 is an exit code", {9, "", "quit\n"}, "hdiutil failed (exit code 9): quit"},
        {"a signal says so", {9, "PERCENT:40\n", "", true}, "hdiutil was stopped by signal 9 (Killed)."},
        {"a signal with the tool's last words",
         {15, "", "interrupted\n", true},
         "hdiutil was stopped by signal 15 (Terminated): interrupted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const ProcessError error = ProcessError::fromResult(QStringLiteral("/usr/bin/hdiutil"), c.result);
        EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(error.signaled(), c.result.signaled);
    }
}

TEST(ProcessError, FromAResultTakesTheToolsShortNameAndTheCombinedOutput) {
    const ProcessResult result{7, QStringLiteral("out"), QStringLiteral("err")};
    const ProcessError error = ProcessError::fromResult(QStringLiteral("/usr/bin/hdiutil"), result);
    EXPECT_EQ(error.tool(), QStringLiteral("hdiutil"));
    EXPECT_EQ(error.status(), 7);
    EXPECT_EQ(error.output(), QStringLiteral("out\nerr"));
    EXPECT_EQ(error.message(), QStringLiteral("hdiutil failed (exit code 7): err"));
}

} // namespace
} // namespace vantle
