/*
 * Drives the code-signing service against scripted command-line tools and checks both what it
 * returns and the argument lists the tools received. A test first scripts the tools through
 * RecordingTools, giving an argument pattern, an exit code and the text for standard output and
 * standard error, then calls CodeSigning, then reads the recorded runs back. Inspection starts
 * with codesign's description, and what that says decides whether the later runs happen at all.
 * Cancellation and tool failure come back as values from inspection and listing, while signing
 * throws.
 */
#include "Services/CodeSigning.h"

#include "DMGEngine/ProcessError.h"
#include "Services/RecordingTools.h"
#include "Services/SignedReportFixture.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::RecordingTools;
using Target = SignatureReport::Target;

// The space in the path matters: the recorded runs hold it as one list element, so splitting it
// into two arguments would fail the comparisons below.
const QString kPath = QStringLiteral("/Volumes/Demo/Demo App.app");

// What codesign -dvvv prints for a notarized Developer ID app (on standard error).
const QString kDescription =
    QStringLiteral("Executable=/Volumes/Demo/Demo App.app/Contents/MacOS/Demo\n"
                   "Identifier=com.example.demo\n"
                   "Format=app bundle with Mach-O universal (x86_64 arm64)\n"
                   "CodeDirectory v=20500 size=1234 flags=0x10000(runtime) hashes=27+7 location=embedded\n"
                   "Signature size=9000\n"
                   "Authority=Developer ID Application: Tolvane Ltd (AB12CD34EF)\n"
                   "Authority=Developer ID Certification Authority\n"
                   "Authority=Apple Root CA\n"
                   "Timestamp=Jan 5, 2026 at 10:00:00 AM\n"
                   "\n"
                   "TeamIdentifier=AB12CD34EF\n"
                   "Runtime Version=14.0.0\n");

TEST(CodeSigning, ASignedAppIsDescribedVerifiedAssessedAndCheckedForATicket) {
    RecordingTools tools;
    // The two codesign runs are told apart by their arguments. The verify text has leading spaces
    // and blank lines, so the expected message also fixes that it is trimmed.
    tools.add(QStringLiteral("codesign"),
              {RecordingTools::rule({"-dvvv"}, 0, {}, kDescription),
               RecordingTools::rule({"--verify"}, 0, {}, QStringLiteral("  x: valid on disk\n\n"))});
    // An empty pattern answers whatever arguments come. Two source lines are printed so that the
    // comparison of the whole report also settles which one is kept.
    tools.add(QStringLiteral("spctl"),
              {RecordingTools::rule(
                  {}, 0, {}, QStringLiteral("x: accepted\nsource=Notarized Developer ID\nsource=second\n"))});
    tools.add(QStringLiteral("xcrun"), {RecordingTools::rule({}, 0)});

    const SignatureReport report = CodeSigning::inspect(kPath, Target::app, CancellationToken());

    // Comparing the full list fixes the order, description before verification, and makes an extra
    // codesign run fail the test.
    EXPECT_EQ(
        tools.runs("codesign"),
        (QList<QStringList>{{"-dvvv", kPath}, {"--verify", "--deep", "--strict", "--verbose=2", kPath}}));
    EXPECT_EQ(tools.runs("spctl"), (QList<QStringList>{{"--assess", "--type", "execute", "-vv", kPath}}));
    EXPECT_EQ(tools.runs("xcrun"), (QList<QStringList>{{"stapler", "validate", kPath}}));

    // The fixture supplies the other fields. The verify message is replaced because it depends on
    // the text scripted above.
    SignatureReport expected = test::notarizedReport(Target::app);
    expected.verifyMessage = QStringLiteral("x: valid on disk");
    EXPECT_EQ(report, expected);
}

// Here the tools answer no: verify exits with 1, spctl with 3 and the stapler with 65. These are
// verdicts, so the fields become false instead of staying absent, and the image still counts as
// signed because the description succeeded.
TEST(CodeSigning, ADiskImageIsVerifiedWithoutDeepAndAssessedForOpening) {
    RecordingTools tools;
    tools.add(
        QStringLiteral("codesign"),
        {RecordingTools::rule({"-dvvv"}, 0, {}, QStringLiteral("Identifier=Demo\nTeamIdentifier=not set\n")),
         RecordingTools::rule({"--verify"}, 1, {}, QStringLiteral("x.dmg: invalid signature\n"))});
    tools.add(QStringLiteral("spctl"),
              {RecordingTools::rule({}, 3, {}, QStringLiteral("x.dmg: rejected\n"))});
    tools.add(QStringLiteral("xcrun"), {RecordingTools::rule({}, 65)});

    const SignatureReport report = CodeSigning::inspect(QStringLiteral("/tmp/x.dmg"), Target::diskImage, {});

    // A disk image is verified without --deep, which is for code nested inside a bundle.
    // QList::value gives an empty list when the run is missing, so the comparison fails without
    // reading out of range.
    EXPECT_EQ(tools.runs("codesign").value(1),
              QStringList({"--verify", "--strict", "--verbose=2", "/tmp/x.dmg"}));
    EXPECT_EQ(tools.runs("spctl").value(0), QStringList({"--assess", "--type", "open", "--context",
                                                         "context:primary-signature", "-vv", "/tmp/x.dmg"}));
    EXPECT_EQ(report.target, Target::diskImage);
    EXPECT_TRUE(report.isSigned);
    EXPECT_FALSE(report.verifies);
    EXPECT_EQ(report.verifyMessage, "x.dmg: invalid signature");
    // The text "not set" is how codesign reports that there is no team, so it must not be stored
    // as a team name.
    EXPECT_EQ(report.teamIdentifier, std::nullopt);
    // Comparing an optional with false fails for an absent value too, so this tells a rejection
    // apart from a question that was not answered.
    EXPECT_EQ(report.gatekeeperAccepted, false);
    EXPECT_EQ(report.gatekeeperSource, std::nullopt);
    EXPECT_EQ(report.ticketStapled, false);
}

// The same text is tried with exit codes 1 and 0. With 0 the exit code alone would look like a
// signed file, so the words have to decide.
TEST(CodeSigning, AnUnsignedFileGivesTheEmptyReportAndRunsNothingElse) {
    for (const auto& [exit, text] : {std::pair{1, "x: code object is not signed at all"},
                                     std::pair{0, "x: code object is not signed at all"}}) {
        RecordingTools tools;
        tools.add(QStringLiteral("codesign"),
                  {RecordingTools::rule({}, exit, {}, QString::fromLatin1(text))});
        // These two tools have no rules and are added so that an unwanted run would be recorded
        // and found below.
        tools.add(QStringLiteral("spctl"));
        tools.add(QStringLiteral("xcrun"));
        EXPECT_EQ(CodeSigning::inspect(kPath, Target::app, {}), SignatureReport::empty(Target::app));
        EXPECT_EQ(tools.runs("codesign").size(), 1);
        EXPECT_TRUE(tools.runs("spctl").isEmpty());
        EXPECT_TRUE(tools.runs("xcrun").isEmpty());
    }
}

// The describe step's lines, one fact at a time.
TEST(CodeSigning, DescriptionLinesSetTheirFields) {
    const struct {
        const char* lines;
        // Follows the Signature=adhoc line. The second row has adhoc among the CodeDirectory flags
        // without that line and stays false.
        bool adHoc;
        // Set by the runtime flag or by a version such as 14.2.0, while a bare 14 does not count.
        // In the fifth row the bare 14 comes after the flag and does not clear it.
        bool runtime;
        // The last TeamIdentifier line wins: OLD then NEW gives NEW, and OLD then "not set" gives
        // no team.
        std::optional<QString> team;
    } cases[] = {
        {"Signature=adhoc\nCodeDirectory v=20400 flags=0x20002(adhoc,linker-signed)\n", true, false,
         std::nullopt},
        {"CodeDirectory v=20500 flags=0x10002(adhoc,runtime)\n", false, true, std::nullopt},
        {"Runtime Version=14\n", false, false, std::nullopt},
        {"Runtime Version=14.2.0\n", false, true, std::nullopt},
        {"CodeDirectory v=20500 flags=0x10000(runtime)\nRuntime Version=14\n", false, true, std::nullopt},
        {"TeamIdentifier=OLD\nTeamIdentifier=NEW\n", false, false, QStringLiteral("NEW")},
        {"TeamIdentifier=OLD\nTeamIdentifier=not set\n", false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // Fresh tools for each row keep the recorded runs of one row out of the next.
        RecordingTools tools;
        // The description comes on standard output here and on standard error in the first test;
        // the parser has to accept both.
        tools.add(QStringLiteral("codesign"),
                  {RecordingTools::rule({"-dvvv"}, 0, QString::fromLatin1(c.lines))});
        tools.add(QStringLiteral("xcrun"));
        const SignatureReport report = CodeSigning::inspect(kPath, Target::app, {});
        EXPECT_EQ(report.isAdHoc, c.adHoc);
        EXPECT_EQ(report.hardenedRuntime, c.runtime);
        EXPECT_EQ(report.teamIdentifier, c.team);
        // An ad-hoc signature carries no ticket: the stapler is not asked.
        EXPECT_EQ(tools.runs("xcrun").isEmpty(), c.adHoc);
        EXPECT_EQ(report.ticketStapled.has_value(), !c.adHoc);
    }
}

// spctl has no program on this system: the tool locator reports it as not available, so the
// report leaves Gatekeeper's verdict absent instead of inventing one.
TEST(CodeSigning, AToolThatCannotStartLeavesOnlyItsFieldsEmpty) {
    RecordingTools tools;
    // The verify run has no rule of its own, and the report is still expected to say that the
    // signature verifies.
    tools.add(QStringLiteral("codesign"),
              {RecordingTools::rule({"-dvvv"}, 0, QStringLiteral("Identifier=a\n"))});
    tools.add(QStringLiteral("xcrun"), {RecordingTools::rule({}, 0)});
    const SignatureReport report = CodeSigning::inspect(kPath, Target::app, {});
    EXPECT_TRUE(report.isSigned);
    EXPECT_TRUE(report.verifies);
    EXPECT_EQ(report.gatekeeperAccepted, std::nullopt);
    EXPECT_EQ(report.gatekeeperSource, std::nullopt);
    EXPECT_EQ(report.ticketStapled, true);
}

TEST(CodeSigning, ACancelledInspectionReturnsTheEmptyReport) {
    RecordingTools tools;
    tools.add(QStringLiteral("codesign"),
              {RecordingTools::rule({"-dvvv"}, 0, QStringLiteral("Identifier=a\n"))});
    CancellationToken cancelled;
    cancelled.cancel();
    // The target survives cancellation: the result is the empty report for a disk image, and no
    // exception is thrown.
    EXPECT_EQ(CodeSigning::inspect(kPath, Target::diskImage, cancelled),
              SignatureReport::empty(Target::diskImage));
    EXPECT_TRUE(tools.runs("codesign").isEmpty());
}

TEST(CodeSigning, IdentitiesAreReadFromTheListingsQuotedLines) {
    // Forty hexadecimal digits, the length of a SHA-1 fingerprint. The listing below also uses 39
    // and 41 digits, which must be refused.
    const QString hash = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");
    RecordingTools tools;
    tools.add(
        QStringLiteral("security"),
        {RecordingTools::rule({}, 0,
                              QStringLiteral("  1) %1 \"Developer ID Application: Tolvane (AB12CD34EF)\"\n"
                                             "  2) %1 \"Developer ID Application: Tolvane (AB12CD34EF)\"\n"
                                             "  3) %2 \"Thirty-nine\"\n"
                                             "  4) %3 \"Forty-one\"\n"
                                             "  5) %1 \"Quote \" inside\"\n"
                                             "  6) %1 \"Unterminated\n"
                                             "     6 valid identities found\n")
                                  .arg(hash, hash.left(39), hash + QLatin1Char('8')),
                              QStringLiteral("  9) %1 \"Only on standard error\"\n").arg(hash))});

    const SigningIdentityListing listing = CodeSigning::identities({});

    EXPECT_EQ(tools.runs("security"), (QList<QStringList>{{"find-identity", "-v", "-p", "codesigning"}}));
    const SigningIdentity tolvane{hash, QStringLiteral("Developer ID Application: Tolvane (AB12CD34EF)")};
    EXPECT_EQ(
        listing,
        SigningIdentityListing::found(
            {tolvane, tolvane, {hash, QStringLiteral("Quote ")}, {hash, QStringLiteral("Unterminated")}}));
}

// A listing that could not run is not a listing that found none: the page would forget the
// user's identity.
TEST(CodeSigning, AListingThatFailsOrIsCancelledIsNotAnEmptyList) {
    {
        // An exit code of 0 without entries is a real answer: found, with an empty list.
        RecordingTools tools;
        tools.add(QStringLiteral("security"),
                  {RecordingTools::rule({}, 0, QStringLiteral("     0 valid identities found\n"))});
        EXPECT_EQ(CodeSigning::identities({}), SigningIdentityListing::found({}));
    }
    {
        RecordingTools tools;
        tools.add(
            QStringLiteral("security"),
            {RecordingTools::rule({}, 2, {}, QStringLiteral("security: the keychain could not be read\n"))});
        const SigningIdentityListing listing = CodeSigning::identities({});
        EXPECT_EQ(listing.outcome, SigningIdentityListing::Outcome::failed);
        // Just the end is compared, so the wording in front of the tool's own text stays free.
        EXPECT_TRUE(listing.failure.endsWith("the keychain could not be read"))
            << listing.failure.toStdString();
        EXPECT_TRUE(listing.identities.isEmpty());
    }
    {
        RecordingTools tools;
        tools.add(QStringLiteral("security"), {RecordingTools::rule({}, 0, {}, {}, 5000)});
        CancellationToken cancelled;
        cancelled.cancel();
        // Cancellation has its own outcome, distinct from both failed and an empty found.
        EXPECT_EQ(CodeSigning::identities(cancelled), SigningIdentityListing::wasCancelled());
    }
}

TEST(CodeSigning, SigningSendsOnlyTheHashAndFailsWithTheToolsWords) {
    RecordingTools tools;
    tools.add(
        QStringLiteral("codesign"),
        {RecordingTools::rule({}, 1, {}, QStringLiteral("one\ntwo\nthree\nfour: no identity found\n"))});
    // The hash is what goes to --sign. A name can occur twice in the keychain listing, so it would
    // not pick out one identity.
    const SigningIdentity identity{QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567"),
                                   QStringLiteral("Name")};
    QStringList lines;
    try {
        CodeSigning::signDiskImage(QStringLiteral("/tmp/a b.dmg"), identity,
                                   [&](const QString& line) { lines.append(line); }, {});
        FAIL() << "signing should fail";
    } catch (const ProcessError& error) {
        EXPECT_EQ(error.tool(), "codesign");
        EXPECT_EQ(error.status(), 1);
        // The message quotes the last three of the four printed lines, so "one" is dropped.
        EXPECT_EQ(error.message(), "codesign failed (exit code 1): two\nthree\nfour: no identity found");
    }
    EXPECT_EQ(tools.runs("codesign"), (QList<QStringList>{{"--sign", identity.hash, "--timestamp", "--force",
                                                           "--verbose", "/tmp/a b.dmg"}}));
    // The line callback still receives the four lines, including the one that the error message
    // leaves out.
    EXPECT_EQ(lines.size(), 4);
}

} // namespace
} // namespace vantle
