#include "Services/Notarization.h"

#include "DMGEngine/ProcessError.h"
#include "Platform/CancellationError.h"
#include "Services/RecordingTools.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::RecordingTools;
namespace N = Notarization;

// Submission ids are UUIDs, as the notary service hands them out.
const QString kID = QStringLiteral("2efe2717-52ef-43a5-96dc-0797e4ca1041");

// Distinctive enough that a substring search through arguments and messages cannot hit it by
// chance.
const QString kPassword = QStringLiteral("abcd-efgh-ijkl-mnop");

// Every operation's command line, as the tool receives it.
TEST(Notarization, EachOperationRunsItsCommandLine) {
    RecordingTools tools;
    // An empty `when` matches any argument list, so this single reply serves all nine calls below.
    // An id without a status is enough for both submit and wait, which then fill in a default
    // status.
    tools.add(QStringLiteral("xcrun"),
              {RecordingTools::rule({}, 0, QStringLiteral("{\"id\":\"%1\"}").arg(kID))});
    const CancellationToken token;
    N::storeCredentials(
        QStringLiteral("Vantle Notary"),
        N::AppleIDCredentials{QStringLiteral("me@example.com"), QStringLiteral("AB12CD34EF"), kPassword}, {},
        token);
    N::storeCredentials(QStringLiteral("api"),
                        N::APIKeyCredentials{QStringLiteral("/keys/AuthKey_K.p8"), QStringLiteral("K"),
                                             QStringLiteral("I-1")},
                        {}, token);
    // An empty issuer here and an absent one in the next call must give the same command line,
    // without --issuer. Passing the empty text on would hand the tool an option with a blank
    // value.
    N::storeCredentials(QStringLiteral("api"),
                        N::APIKeyCredentials{QStringLiteral("/k.p8"), QStringLiteral("K"), QString()}, {},
                        token);
    N::storeCredentials(QStringLiteral("api"),
                        N::APIKeyCredentials{QStringLiteral("/k.p8"), QStringLiteral("K"), std::nullopt}, {},
                        token);
    EXPECT_EQ(N::validateProfile(QStringLiteral("p"), token), nullptr);
    N::submit(QStringLiteral("/tmp/My App.dmg"), QStringLiteral("p"), {}, token);
    N::wait(kID, QStringLiteral("p"), {}, token);
    N::log(kID, QStringLiteral("p"), token);
    N::staple(QStringLiteral("/tmp/My App.dmg"), {}, token);

    // The runs are compared in the order they were recorded, so this list has to follow the calls
    // above. The password appears only as a reference to an environment variable, and names and
    // paths with spaces stay single arguments.
    const QList<QStringList> expected{
        {"notarytool", "store-credentials", "Vantle Notary", "--apple-id", "me@example.com", "--team-id",
         "AB12CD34EF", "--password", "@env:VANTLE_NOTARY_PASSWORD"},
        {"notarytool", "store-credentials", "api", "--key", "/keys/AuthKey_K.p8", "--key-id", "K", "--issuer",
         "I-1"},
        {"notarytool", "store-credentials", "api", "--key", "/k.p8", "--key-id", "K"},
        {"notarytool", "store-credentials", "api", "--key", "/k.p8", "--key-id", "K"},
        {"notarytool", "history", "--keychain-profile", "p", "--output-format", "json"},
        {"notarytool", "submit", "/tmp/My App.dmg", "--keychain-profile", "p", "--output-format", "json"},
        {"notarytool", "wait", kID, "--keychain-profile", "p", "--output-format", "json"},
        {"notarytool", "log", kID, "--keychain-profile", "p"},
        {"stapler", "staple", "/tmp/My App.dmg"},
    };
    EXPECT_EQ(tools.runs("xcrun"), expected);
}

// /proc/PID/cmdline is readable by every user: the password travels in the environment only.
TEST(Notarization, ThePasswordNeverReachesTheArguments) {
    RecordingTools tools;
    tools.recordEnvironment(QString::fromLatin1(N::kPasswordVariable));
    // The run fails on purpose, so that an error is built from it and its message can be searched
    // for the password as well.
    tools.add(QStringLiteral("xcrun"),
              {RecordingTools::rule({}, 1, {}, QStringLiteral("Error: could not sign in\n"))});
    try {
        N::storeCredentials(
            QStringLiteral("p"),
            N::AppleIDCredentials{QStringLiteral("me@example.com"), QStringLiteral("T"), kPassword}, {}, {});
        // FAIL() returns from the test, so a call that does not throw skips the checks after the
        // catch block.
        FAIL();
    } catch (const ProcessError& error) {
        EXPECT_FALSE(error.message().contains(kPassword));
    }
    const QList<QStringList> runs = tools.runs("xcrun");
    // Stops the test unless there is exactly one run, since runs[0] below must not index an empty
    // list.
    ASSERT_EQ(runs.size(), 1);
    for (const QString& argument : runs[0])
        EXPECT_FALSE(argument.contains(kPassword)) << argument.toStdString();
    // Completes the proof: the password did reach the tool, through the variable. If nothing was
    // recorded, value(0) gives an empty object and the comparison fails without a crash.
    EXPECT_EQ(tools.environments("xcrun").value(0).value(QLatin1String(N::kPasswordVariable)).toString(),
              kPassword);
}

// The two functions report a refused name differently: storeCredentials throws, while
// validateProfile returns the exception as a pointer, with null meaning that the profile works.
TEST(Notarization, OnlyPlainProfileNamesReachTheTool) {
    RecordingTools tools;
    tools.add(QStringLiteral("xcrun"));
    // Covers an empty name, path separators, a leading dash that would read as an option, a
    // leading dot, and control characters. Spaces and inner dots are allowed, as the second list
    // shows.
    for (const char* name : {"", "../keys", "a/b", "-p", ".hidden", "line\nfeed", "x\ty"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(N::isPlainProfileName(QString::fromLatin1(name)));
        EXPECT_THROW(N::storeCredentials(
                         QString::fromLatin1(name),
                         N::APIKeyCredentials{QStringLiteral("/k.p8"), QStringLiteral("K"), {}}, {}, {}),
                     N::NotarizationError);
        EXPECT_NE(N::validateProfile(QString::fromLatin1(name), {}), nullptr);
    }
    EXPECT_TRUE(tools.runs("xcrun").isEmpty());
    for (const char* name : {"Vantle", "my-profile_2", "Team 1.0"})
        EXPECT_TRUE(N::isPlainProfileName(QString::fromLatin1(name))) << name;
}

TEST(Notarization, SubmissionsAreReadFromTheJSONOutput) {
    // One row per reply of the tool. A status missing from the reply becomes "In Progress" for
    // submit, whatever is wrong with the exit code is a ProcessError there, and wait lets a named
    // status outrank the exit code.
    const struct {
        const char* name;
        bool wait;
        int exit;
        // What the tool prints. In the raw strings \n stays two characters, which the JSON parser
        // turns into a real line feed.
        const char* out;
        std::optional<N::Submission> expected; // none: it fails
        // Read only when `expected` is empty. "process" asks for a ProcessError, the other two for
        // a NotarizationError of the matching kind.
        const char* failure;                   // "unexpected", "process", "id"
    } cases[] = {
        {"submit without status", false, 0, R"({"id":"2efe2717-52ef-43a5-96dc-0797e4ca1041"})",
         N::Submission{kID, "In Progress", std::nullopt}, ""},
        {"submit with message", false, 0,
         R"({"id":"2efe2717-52ef-43a5-96dc-0797e4ca1041","status":"In Progress","message":"Successfully uploaded file"})",
         N::Submission{kID, "In Progress", QStringLiteral("Successfully uploaded file")}, ""},
        {"submit failing", false, 1, R"({"id":"2efe2717-52ef-43a5-96dc-0797e4ca1041"})", std::nullopt,
         "process"},
        {"wait accepted by default", true, 0, R"({"id":"2efe2717-52ef-43a5-96dc-0797e4ca1041"})",
         N::Submission{kID, "Accepted", std::nullopt}, ""},
        {"wait names the verdict", true, 1,
         R"({"id":"2efe2717-52ef-43a5-96dc-0797e4ca1041","status":"Invalid","message":"Processing complete"})",
         N::Submission{kID, "Invalid", QStringLiteral("Processing complete")}, ""},
        {"wait status wins over exit 0", true, 0,
         R"({"id":"2efe2717-52ef-43a5-96dc-0797e4ca1041","status":"Rejected"})",
         N::Submission{kID, "Rejected", std::nullopt}, ""},
        // A failing wait that names no status never heard Apple's verdict.
        {"wait failing without status", true, 1, R"({"id":"2efe2717-52ef-43a5-96dc-0797e4ca1041"})",
         std::nullopt, "process"},
        {"wait not JSON", true, 1, "Error: HTTP status code: 401. Unable to authenticate.", std::nullopt,
         "unexpected"},
        {"id as a number", true, 0, R"({"id":7,"status":"Accepted"})", std::nullopt, "unexpected"},
        {"an array", false, 0, R"([{"id":"2efe2717-52ef-43a5-96dc-0797e4ca1041"}])", std::nullopt,
         "unexpected"},
        {"message not text", false, 0, R"({"id":"2efe2717-52ef-43a5-96dc-0797e4ca1041","message":3})",
         N::Submission{kID, "In Progress", std::nullopt}, ""},
        // The id becomes an argument and a path of the service's address: only a UUID passes.
        {"submit id not a UUID", false, 0, R"({"id":"../../history"})", std::nullopt, "id"},
        {"submit id an option", false, 0, R"({"id":"--keychain-profile"})", std::nullopt, "id"},
        {"wait id with a line feed", true, 0,
         R"({"id":"2efe2717-52ef-43a5-96dc-0797e4ca1041\n","status":"Accepted"})", std::nullopt, "id"},
        {"submit id with braces", false, 0, R"({"id":"{2efe2717-52ef-43a5-96dc-0797e4ca1041}"})",
         std::nullopt, "id"},
        {"submit id upper case", false, 0, R"({"id":"2EFE2717-52EF-43A5-96DC-0797E4CA1041"})",
         N::Submission{"2EFE2717-52EF-43A5-96DC-0797E4CA1041", "In Progress", std::nullopt}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so that neither rules nor recorded runs carry over.
        RecordingTools tools;
        tools.add(QStringLiteral("xcrun"), {RecordingTools::rule({}, c.exit, QString::fromUtf8(c.out))});
        // The id handed to wait is valid in every row, so an "id" failure can only come from the
        // id in the tool's reply.
        const auto run = [&] {
            return c.wait ? N::wait(kID, QStringLiteral("p"), {}, {})
                          : N::submit(QStringLiteral("/tmp/a.dmg"), QStringLiteral("p"), {}, {});
        };
        if (c.expected) {
            EXPECT_EQ(run(), *c.expected);
        } else if (std::string(c.failure) == "process") {
            EXPECT_THROW(run(), ProcessError);
        } else if (std::string(c.failure) == "id") {
            try {
                run();
                // Unlike FAIL(), this does not return, so the remaining rows are still tried.
                ADD_FAILURE();
            } catch (const N::NotarizationError& error) {
                EXPECT_EQ(error.kind(), N::NotarizationError::Kind::invalidSubmissionID);
            }
        } else {
            try {
                run();
                ADD_FAILURE();
            } catch (const N::NotarizationError& error) {
                EXPECT_EQ(error.kind(), N::NotarizationError::Kind::unexpectedOutput);
                // The error carries the tool's own output, cut to 300 characters. The rows that
                // get here are shorter and come back whole; the next test covers the cut.
                EXPECT_EQ(error.text(), QString::fromUtf8(c.out).left(300));
            }
        }
    }
}

TEST(Notarization, UnexpectedOutputShowsAtMostItsFirst300Characters) {
    RecordingTools tools;
    // Exit code 0 leaves the unreadable text as the only reason to fail. Of the 500 characters 300
    // are shown and 200 dropped, with no mark for the cut.
    tools.add(QStringLiteral("xcrun"), {RecordingTools::rule({}, 0, QString(500, QLatin1Char('x')))});
    try {
        N::wait(kID, QStringLiteral("p"), {}, {});
        FAIL();
    } catch (const N::NotarizationError& error) {
        EXPECT_EQ(error.message(),
                  "notarytool returned something unexpected: " + QString(300, QLatin1Char('x')));
    }
}

TEST(Notarization, FinishedIsAVerdictInAnyLetterCase) {
    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between macro arguments.
    for (const char* status : {"Accepted", "accepted", "INVALID", "Rejected"})
        EXPECT_TRUE((N::Submission{kID, QString::fromLatin1(status), {}}.finished())) << status;
    // Letter case is ignored but spaces are not trimmed, so "Accepted " is no verdict. An empty
    // status counts as unfinished too.
    for (const char* status : {"In Progress", "", "Accepted "})
        EXPECT_FALSE((N::Submission{kID, QString::fromLatin1(status), {}}.finished())) << status;
}

TEST(Notarization, LogAndFailuresKeepTheToolsOutput) {
    // A valid UUID in upper case. Rules compare arguments exactly, so if log() changed the letter
    // case, the general log rule would answer and the check for an empty log would fail.
    const QString kEmptyLogID = QStringLiteral("B1D0F0E2-0000-4000-8000-00000000000A");
    RecordingTools tools;
    // The first matching rule wins, so the one for the empty log has to stand before the plain
    // "log" rule, which matches the same arguments. The others are told apart by their subcommand.
    tools.add(QStringLiteral("xcrun"),
              {RecordingTools::rule({"log", kEmptyLogID}, 0),
               RecordingTools::rule({"log"}, 0, QStringLiteral("{\n  \"issues\": []\n}\n")),
               RecordingTools::rule({"history"}, 69, {},
                                    QStringLiteral("a\nb\nNo Keychain password item found for profile: p\n")),
               RecordingTools::rule({"staple"}, 65, {},
                                    QStringLiteral("The staple and validate action failed! Error 65.\n"))});
    // The log is handed back as printed, final line feed included, and an empty log is a result,
    // not an error.
    EXPECT_EQ(N::log(kID, QStringLiteral("p"), {}), "{\n  \"issues\": []\n}\n");
    EXPECT_EQ(N::log(kEmptyLogID, QStringLiteral("p"), {}), "");

    const std::exception_ptr failure = N::validateProfile(QStringLiteral("p"), {});
    // Rethrowing a null exception pointer is undefined, so the test must end here if there is
    // none.
    ASSERT_NE(failure, nullptr);
    try {
        std::rethrow_exception(failure);
    } catch (const ProcessError& error) {
        EXPECT_EQ(error.tool(), "xcrun");
        EXPECT_EQ(error.status(), 69);
        // The message ends with the last line of the error output, without its line feed.
        EXPECT_TRUE(error.message().endsWith("No Keychain password item found for profile: p"));
    }
    EXPECT_THROW(N::staple(QStringLiteral("/tmp/a.dmg"), {}, {}), ProcessError);

    // Cancelled before the call. The outcome must be a CancellationError and not the ProcessError
    // with status 69 that the "history" rule would lead to, so that a caller can tell a stop from
    // a bad profile.
    CancellationToken cancelled;
    cancelled.cancel();
    const std::exception_ptr cancellation = N::validateProfile(QStringLiteral("p"), cancelled);
    EXPECT_THROW(std::rethrow_exception(cancellation), CancellationError);
}

// A submission id is checked before the tool runs: it would become an argument and a path of the
// service's address.
TEST(Notarization, OnlyAUUIDIsWaitedForOrAskedALogOf) {
    RecordingTools tools;
    tools.add(QStringLiteral("xcrun"));
    // The later entries are near misses: one digit short, a line feed at the end, a space in
    // front, no dashes, and a last character that is not hexadecimal.
    for (const char* id : {"", "A", "../history", "--help", "2efe2717-52ef-43a5-96dc-0797e4ca104",
                           "2efe2717-52ef-43a5-96dc-0797e4ca1041\n", " 2efe2717-52ef-43a5-96dc-0797e4ca1041",
                           "2efe271752ef43a596dc0797e4ca1041", "2efe2717-52ef-43a5-96dc-0797e4ca104g"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(N::isSubmissionID(QString::fromLatin1(id)));
        EXPECT_THROW(N::wait(QString::fromLatin1(id), QStringLiteral("p"), {}, {}), N::NotarizationError);
        EXPECT_THROW(N::log(QString::fromLatin1(id), QStringLiteral("p"), {}), N::NotarizationError);
    }
    // The tool was added without rules and would have answered with exit code 0, so only this
    // record shows that no id reached it.
    EXPECT_TRUE(tools.runs("xcrun").isEmpty());
    try {
        N::log(QStringLiteral("../history"), QStringLiteral("p"), {});
        FAIL();
    } catch (const N::NotarizationError& error) {
        EXPECT_EQ(error.message(), "“../history” is not a notary submission id. A submission id is a UUID.");
    }
    EXPECT_TRUE(N::isSubmissionID(kID));
    // Both letter cases pass, in line with the submit row above that returns an upper-case id
    // unchanged.
    EXPECT_TRUE(N::isSubmissionID(kID.toUpper()));
}

// Our xcrun cannot reach the notary service: it says so and claims nothing.
// Our tool, with no profile stored under the name, says so in one line and sends nothing.
TEST(Notarization, OurToolNamesAMissingProfileInOneLine) {
    try {
        N::submit(QStringLiteral("/tmp/a.dmg"), QStringLiteral("p"), {}, {});
        FAIL();
    } catch (const ProcessError& error) {
        // The whole output is compared, line feed included, so an additional line from the tool
        // would fail the test.
        EXPECT_EQ(error.output(),
                  "Error: no credentials are stored for the profile \"p\"; store them first with "
                  "\"xcrun notarytool store-credentials\"\n");
    }
}

} // namespace
} // namespace vantle
