/*
 * Checks how a finished build's result becomes the record of the last export. The verdict is
 * tested on its own over a grid of checksum and mount test outcomes, then the whole record is made
 * from one result and a given time.
 */
#include "Features/Exporting/LastExportRecord.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

// The baseline report; the variants below each change a single field of it, so a different verdict
// can be traced to that field.
MountTestReport passedMountTest() {
    MountTestReport report;
    report.appPresent = report.bundleIdentifierMatches = report.applicationsLinkValid = true;
    report.backgroundPresent = report.layoutPresent = report.iconPositionsStored = true;
    report.appSignatureValid = true;
    return report;
}

// Verified exactly when the checksum held and the mount test, when it ran, passed.
TEST(LastExportRecordTest, VerifiedOverChecksumAndMountTest) {
    MountTestReport unsignedApp = passedMountTest();
    unsignedApp.appSignatureValid.reset(); // not examined: still a pass
    MountTestReport badSignature = passedMountTest();
    badSignature.appSignatureValid = false;
    MountTestReport noLayout = passedMountTest();
    noLayout.layoutPresent = false;
    MountTestReport noApplicationsLink = passedMountTest();
    noApplicationsLink.applicationsLinkValid = false;

    struct MountCase {
        const char* name;
        std::optional<MountTestReport> report;
        bool passes;
    };
    const MountCase mountTests[] = {
        {"not run", std::nullopt, true},
        {"passed", passedMountTest(), true},
        {"signature not examined", unsignedApp, true},
        {"signature invalid", badSignature, false},
        {"no layout", noLayout, false},
        {"no Applications link", noApplicationsLink, false},
    };
    struct ChecksumCase {
        // An absent value means something different here than in the mount cases: a skipped
        // checksum does not count as verified, while a mount test that was not run does no harm.
        const char* name;
        std::optional<bool> verified;
        bool holds;
    };
    const ChecksumCase checksums[] = {
        {"skipped", std::nullopt, false}, {"failed", false, false}, {"held", true, true}};

    // Of the eighteen combinations three are verified: the checksum held, and the mount test was
    // not run, passed, or left the signature unexamined.
    for (const ChecksumCase& checksum : checksums) {
        for (const MountCase& mount : mountTests) {
            SCOPED_TRACE(std::string(checksum.name) + " / " + mount.name);
            BuildResult result;
            result.checksumVerified = checksum.verified;
            result.mountTest = mount.report;
            EXPECT_EQ(LastExportRecord::verified(result), checksum.holds && mount.passes);
        }
    }
}

TEST(LastExportRecordTest, TheRecordHoldsTheFileItsSizeAndTheTimeAndIsNotYetSigned) {
    BuildResult result;
    result.outputURL = QStringLiteral("/home/me/Out/Demo.dmg");
    // Too large for 32 bits, so a size narrowed on its way into the record would show.
    result.byteSize = 123456789012;
    result.checksumVerified = true;
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-16T22:00:00Z"), Qt::ISODate);
    const ExportRecord record = LastExportRecord::make(result, now);
    EXPECT_EQ(record.path, result.outputURL);
    EXPECT_EQ(record.byteSize, result.byteSize);
    EXPECT_EQ(record.date, now);
    // No mount test is set in this result, so the checksum alone decides.
    EXPECT_TRUE(record.verified);
    EXPECT_FALSE(record.signed_);
    EXPECT_FALSE(record.notarized);
}

} // namespace
} // namespace vantle
