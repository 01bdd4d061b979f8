#include "DMGEngine/MountTestReport.h"

#include <QSet>
#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(MountTestReport, PassesWhenEveryCheckHoldsAndTheSignatureIsNotBroken) {
    const MountTestReport allGood{true, true, true, true, true, true, true};
    MountTestReport unexamined = allGood;
    unexamined.appSignatureValid = std::nullopt;
    MountTestReport brokenSignature = allGood;
    brokenSignature.appSignatureValid = false;
    MountTestReport noLayout = allGood;
    noLayout.layoutPresent = false;

    const struct {
        const char* rule;
        MountTestReport report;
        bool passed;
    } cases[] = {
        {"every check holds", allGood, true},
        {"a signature that was not examined", unexamined, true},
        {"a copy whose signature fails", brokenSignature, false},
        {"one check that fails", noLayout, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.report.passed(), c.passed) << c.rule;

    // The three signature states are three different values.
    EXPECT_EQ((QSet<MountTestReport>{allGood, unexamined, brokenSignature, allGood}).size(), 3);
}

} // namespace
} // namespace vantle
