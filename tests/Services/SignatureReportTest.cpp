/*
 * Checks how a SignatureReport becomes the rows a user reads. The report tests start from the
 * empty report or the notarized one of the fixture, may change its fields, and call checks(),
 * which derives title, status, detail and advice from them. rowsOf copies the result into plain
 * rows, so that content is compared and not identity; the last test covers the identity left out
 * there. The raw text form of CheckStatus is tested first, apart from reports.
 */
#include "Services/SignatureReport.h"

#include "Services/SignedReportFixture.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using Target = SignatureReport::Target;

// Holds the four parts of a CheckItem that stay the same between reads. The id is left out because
// checks() gives a new one each time, so it could not be written down as an expected value.
struct Row {
    QString title;
    CheckStatus status;
    QString detail;
    std::optional<QString> advice;
};

// Keeps the order of checks(), so a row's index here is its place in the report, as app[0] and
// image[0] below rely on.
QList<Row> rowsOf(const SignatureReport& report) {
    QList<Row> rows;
    for (const CheckItem& item : report.checks())
        rows.append({item.title, item.status, item.detail, item.advice});
    return rows;
}

// Returned by value, so a case may change its report without touching the next one.
SignatureReport signedReport(Target target) {
    return test::notarizedReport(target);
}

TEST(CheckStatus, OnlyTheFiveLowerCaseRawValuesMakeAStatus) {
    EXPECT_EQ(checkStatusFromRawValue(QStringLiteral("pass")), CheckStatus::pass);
    EXPECT_EQ(checkStatusFromRawValue(QStringLiteral("skipped")), CheckStatus::skipped);
    // The match is exact: a capital letter, an empty text or a longer word gives nullopt and no
    // fallback status. The streamed text names the failing entry.
    for (const char* text : {"Pass", "", "PASS", "passed"})
        EXPECT_EQ(checkStatusFromRawValue(QString::fromLatin1(text)), std::nullopt) << text;
    // Round trip: rawValue must give a text that checkStatusFromRawValue reads back as the same
    // status, so a renamed raw value has to change on both sides.
    for (CheckStatus status : {CheckStatus::pass, CheckStatus::warning, CheckStatus::fail, CheckStatus::info,
                               CheckStatus::skipped})
        EXPECT_EQ(checkStatusFromRawValue(rawValue(status)), status);
}

TEST(SignatureReport, AnUnsignedTargetGivesOneRow) {
    const QList<Row> app = rowsOf(SignatureReport::empty(Target::app));
    // Ends the test on a wrong count, since app[0] must not be read from an empty list.
    ASSERT_EQ(app.size(), 1);
    EXPECT_EQ(app[0].title, "Code signature");
    EXPECT_EQ(app[0].status, CheckStatus::fail);
    EXPECT_EQ(app[0].detail, "The app is not signed.");
    EXPECT_TRUE(app[0].advice->startsWith("In Xcode choose Product"));

    const QList<Row> image = rowsOf(SignatureReport::empty(Target::diskImage));
    ASSERT_EQ(image.size(), 1);
    // The same gap weighs less on a disk image: unsigned is a warning here and a failure for an
    // app.
    EXPECT_EQ(image[0].status, CheckStatus::warning);
    EXPECT_EQ(image[0].detail, "The disk image is not signed.");
    EXPECT_EQ(image[0].advice,
              "Sign the disk image with your Developer ID Application certificate before notarizing.");
}

TEST(SignatureReport, AFullySignedAppGivesEveryRowInOrder) {
    const QList<Row> rows = rowsOf(signedReport(Target::app));
    QStringList titles;
    for (const Row& row : rows) {
        titles << row.title;
        // Team ID is a fact, not a verdict.
        EXPECT_EQ(row.status, row.title == "Team ID" ? CheckStatus::info : CheckStatus::pass)
            << row.title.toStdString();
    }
    // Comparing whole lists pins order and count, so an eighth row or two swapped rows fail even
    // when each status is right.
    EXPECT_EQ(titles, QStringList({"Code signature", "Certificate", "Team ID", "Hardened Runtime",
                                   "Secure timestamp", "Gatekeeper", "Notarization ticket"}));
}

// One changed field of a signed report and the row it changes.
TEST(SignatureReport, RowsFollowTheReportsFields) {
    // Each case applies its change to a notarized report and then looks at the one row called
    // title. For example, "runtime off" sets hardenedRuntime to false and expects a failed
    // Hardened Runtime row, while the same change on a disk image expects no such row.
    const struct {
        const char* name;
        Target target;
        std::function<void(SignatureReport&)> change;
        const char* title;
        std::optional<Row> expected; // none: the row is left out
    } cases[] = {
        {"verification failed", Target::app,
         [](SignatureReport& r) {
             // The flag picks the failure and the message is shown word for word as its detail, so
             // the case sets both.
             r.verifies = false;
             r.verifyMessage = "x: invalid";
         },
         "Code signature",
         Row{"Code signature", CheckStatus::fail, "x: invalid",
             "Something inside was changed after signing. Sign it again."}},
        {"ad-hoc", Target::app, [](SignatureReport& r) { r.isAdHoc = true; }, "Certificate",
         Row{"Certificate", CheckStatus::fail, "Ad-hoc signature (no certificate).",
             "Apps downloaded from the web must be signed with a Developer ID Application certificate."}},
        {"no authorities", Target::app, [](SignatureReport& r) { r.authorities.clear(); }, "Certificate",
         Row{"Certificate", CheckStatus::warning, "Unknown",
             "This certificate is for development or the App Store. Use Developer ID Application for web "
             "distribution."}},
        {"development certificate first", Target::app,
         [](SignatureReport& r) { r.authorities.prepend("Apple Development: Ann (XYZ)"); }, "Certificate",
         Row{"Certificate", CheckStatus::warning, "Apple Development: Ann (XYZ)",
             "This certificate is for development or the App Store. Use Developer ID Application for web "
             "distribution."}},
        {"prefix is case-sensitive", Target::app,
         [](SignatureReport& r) { r.authorities = {"developer id application: Ann"}; }, "Certificate",
         Row{"Certificate", CheckStatus::warning, "developer id application: Ann",
             "This certificate is for development or the App Store. Use Developer ID Application for web "
             "distribution."}},
        {"no team", Target::app, [](SignatureReport& r) { r.teamIdentifier.reset(); }, "Team ID",
         std::nullopt},
        {"runtime off", Target::app, [](SignatureReport& r) { r.hardenedRuntime = false; },
         "Hardened Runtime",
         Row{"Hardened Runtime", CheckStatus::fail, "Not enabled.",
             "Notarization requires the Hardened Runtime. Turn it on under Signing & Capabilities in "
             "Xcode."}},
        {"disk image has no runtime row", Target::diskImage,
         [](SignatureReport& r) { r.hardenedRuntime = false; }, "Hardened Runtime", std::nullopt},
        {"no timestamp", Target::app, [](SignatureReport& r) { r.timestamp.reset(); }, "Secure timestamp",
         Row{"Secure timestamp", CheckStatus::warning, "None.",
             "Notarization requires a secure timestamp (codesign --timestamp)."}},
        {"ad-hoc without timestamp", Target::app,
         [](SignatureReport& r) {
             // A missing timestamp alone is a warning; with an ad-hoc signature it becomes
             // skipped, while detail and advice stay the same.
             r.timestamp.reset();
             r.isAdHoc = true;
         },
         "Secure timestamp",
         Row{"Secure timestamp", CheckStatus::skipped, "None.",
             "Notarization requires a secure timestamp (codesign --timestamp)."}},
        {"rejected with source", Target::app,
         [](SignatureReport& r) {
             // The source is joined to the verdict with a dash; the next case resets it and
             // expects the bare word.
             r.gatekeeperAccepted = false;
             r.gatekeeperSource = "Unnotarized Developer ID";
         },
         "Gatekeeper",
         Row{"Gatekeeper", CheckStatus::warning, "Rejected — Unnotarized Developer ID",
             "Users will see a warning when opening it until it is notarized."}},
        {"rejected without source", Target::app,
         [](SignatureReport& r) {
             r.gatekeeperAccepted = false;
             r.gatekeeperSource.reset();
         },
         "Gatekeeper",
         Row{"Gatekeeper", CheckStatus::warning, "Rejected",
             "Users will see a warning when opening it until it is notarized."}},
        {"accepted with source", Target::app, [](SignatureReport&) {}, "Gatekeeper",
         Row{"Gatekeeper", CheckStatus::pass, "Accepted — Notarized Developer ID", std::nullopt}},
        {"no assessment", Target::app, [](SignatureReport& r) { r.gatekeeperAccepted.reset(); }, "Gatekeeper",
         std::nullopt},
        {"not stapled", Target::diskImage, [](SignatureReport& r) { r.ticketStapled = false; },
         "Notarization ticket",
         Row{"Notarization ticket", CheckStatus::info, "Not stapled.",
             "After notarization succeeds, staple the ticket so the disk image opens without a network "
             "check."}},
        {"ticket not looked for", Target::app, [](SignatureReport& r) { r.ticketStapled.reset(); },
         "Notarization ticket", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SignatureReport report = signedReport(c.target);
        c.change(report);
        std::optional<Row> found;
        for (const Row& row : rowsOf(report)) {
            if (row.title == QLatin1String(c.title))
                found = row;
        }
        // Presence is compared first and a mismatch ends the test, so after the check for an
        // absent row both optionals hold a value and may be dereferenced.
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->status, c.expected->status);
        EXPECT_EQ(found->detail, c.expected->detail);
        EXPECT_EQ(found->advice, c.expected->advice);
    }
}

TEST(SignatureReport, EveryReadMakesNewRows) {
    const SignatureReport report = signedReport(Target::app);
    const QList<CheckItem> first = report.checks();
    const QList<CheckItem> second = report.checks();
    ASSERT_EQ(first.size(), second.size());
    // The lists differ although the report is const and the titles agree, because the ids are new
    // on each read. Comparing two reads therefore does not tell whether the content changed.
    EXPECT_NE(first, second);
    for (qsizetype i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].title, second[i].title);
        EXPECT_NE(first[i].id, second[i].id);
    }
}

} // namespace
} // namespace vantle
