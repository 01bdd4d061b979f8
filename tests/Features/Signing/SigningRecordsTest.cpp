/*
 * Runs a table of cases through SigningRecords, checking the returned flag and the signed and
 * notarized marks left on a fresh project's last export.
 */
#include "Features/Signing/SigningRecords.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

DMGProject exported(const QString& path, bool signedBefore, bool notarizedBefore) {
    DMGProject project;
    // Filled by position: swapping the last two flags would still compile, as both are bool.
    project.lastExport = ExportRecord{path, {}, 10, true, signedBefore, notarizedBefore};
    return project;
}

TEST(SigningRecords, OnlyTheLastExportsOwnFileIsRecorded) {
    const QString dmg = QStringLiteral("/out/App.dmg");
    struct Case {
        const char* name;
        bool notarize;
        QString path;
        bool signedBefore, notarizedBefore;
        // changed means the record was altered, not that signing worked: an export already signed
        // gives false, unless its notarized mark had to be cleared.
        bool changed, signedAfter, notarizedAfter;
    };
    const Case cases[] = {
        {"signed", false, dmg, false, false, true, true, false},
        {"re-signing drops the ticket", false, dmg, true, true, true, true, false},
        {"signing again changes nothing", false, dmg, true, false, false, true, false},
        {"another file is not recorded", false, QStringLiteral("/out/Other.dmg"), false, false, false, false,
         false},
        {"another spelling is another file", false, QStringLiteral("/out//App.dmg"), false, true, false,
         false, true},
        {"notarized", true, dmg, true, false, true, true, true},
        {"notarized elsewhere", true, QStringLiteral("/out/Other.dmg"), true, false, false, true, false},
    };
    for (const Case& c : cases) {
        DMGProject project = exported(c.path, c.signedBefore, c.notarizedBefore);
        // The path passed is always dmg and only the recorded one varies, so "/out//App.dmg" must
        // not match "/out/App.dmg".
        const bool changed = c.notarize ? SigningRecords::recordNotarized(project, dmg)
                                        : SigningRecords::recordSigned(project, dmg);
        EXPECT_EQ(changed, c.changed) << c.name;
        EXPECT_EQ(project.lastExport->signed_, c.signedAfter) << c.name;
        EXPECT_EQ(project.lastExport->notarized, c.notarizedAfter) << c.name;
    }
    // Without a last export, recording must return false and must not create one.
    DMGProject none;
    EXPECT_FALSE(SigningRecords::recordSigned(none, dmg));
    EXPECT_FALSE(none.lastExport);
}

} // namespace
} // namespace vantle
