#include "Features/Setup/EnvironmentChecks.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

SigningIdentity identity(const char* name) {
    return {QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567"), QString::fromUtf8(name)};
}

struct RowsCase {
    const char* name;
    EnvironmentChecks checks;
    QString profileNow;
    std::array<CheckStatus, 4> statuses;
    // A text the row's detail (or, for a row not checked, its advice) holds; empty: not looked at.
    std::array<const char*, 4> saying;
    // The profile a newer check is testing now.
    std::optional<QString> beingChecked = std::nullopt;
};

EnvironmentChecks allGood() {
    EnvironmentChecks checks;
    checks.diskImageTool = QStringLiteral("/opt/vantle/libexec/vantle/hdiutil");
    checks.hasNotaryTool = true;
    checks.identities = SigningIdentityListing::found({identity("Apple Development: Ana"),
                                                       identity("Developer ID Application: Ana (TEAM1)"),
                                                       identity("Developer ID Application: Bo (TEAM2)")});
    checks.checkedProfile = QStringLiteral("Ship");
    checks.profileWorks = true;
    return checks;
}

template <class Change> EnvironmentChecks allGoodBut(Change change) {
    EnvironmentChecks checks = allGood();
    change(checks);
    return checks;
}

// Cases are named by their name alone in the test list.
void PrintTo(const RowsCase& c, std::ostream* out) {
    *out << c.name;
}

using S = CheckStatus;

class EnvironmentChecksRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(EnvironmentChecksRows, SayOnlyWhatWasTested) {
    const RowsCase& c = GetParam();
    const QList<CheckItem> rows = c.checks.items(c.profileNow, c.beingChecked);
    ASSERT_EQ(rows.size(), 4);
    const QStringList titles{QStringLiteral("Disk image tools"), QStringLiteral("Notarization tools"),
                             QStringLiteral("Developer ID certificate"),
                             QStringLiteral("Notarization credentials")};
    for (int index = 0; index < 4; ++index) {
        const CheckItem& row = rows[index];
        EXPECT_EQ(row.title, titles[index]);
        EXPECT_EQ(row.status, c.statuses[index]) << row.title.toStdString();
        if (row.status == S::skipped) {
            EXPECT_EQ(row.detail, QStringLiteral("Not checked.")) << row.title.toStdString();
            ASSERT_TRUE(row.advice) << "a row not checked says why";
        }
        const QString saying = QString::fromUtf8(c.saying[index]);
        if (!saying.isEmpty()) {
            const QString text = row.status == S::skipped ? *row.advice : row.detail;
            EXPECT_TRUE(text.contains(saying)) << text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnvironmentChecksRows,
    ::testing::Values(RowsCase{"AllGood",
                               allGood(),
                               QStringLiteral("Ship"),
                               {S::pass, S::pass, S::pass, S::pass},
                               {"", "", "Developer ID Application: Ana (TEAM1)", "“Ship”"}},
                      RowsCase{"DiskImageToolMissing",
                               allGoodBut([](EnvironmentChecks& c) { c.diskImageTool.clear(); }),
                               QStringLiteral("Ship"),
                               {S::fail, S::pass, S::pass, S::pass},
                               {"Not found.", "", "", ""}},
                      // The fault this mends: a stored profile passed while the notary tool was missing.
                      RowsCase{"NotaryToolMissing",
                               allGoodBut([](EnvironmentChecks& c) {
                                   c.hasNotaryTool = false;
                                   c.profileWorks.reset();
                               }),
                               QStringLiteral("Ship"),
                               {S::pass, S::warning, S::pass, S::skipped},
                               {"", "Not installed.", "", "notarization tools"}},
                      // Stored after the check began (the credentials sheet): not tested yet.
                      RowsCase{"ProfileStoredAfterTheCheck",
                               allGoodBut([](EnvironmentChecks& c) {
                                   c.checkedProfile.clear();
                                   c.profileWorks.reset();
                               }),
                               QStringLiteral("Ship"),
                               {S::pass, S::pass, S::pass, S::skipped},
                               {"", "", "", "after the last check"}},
                      RowsCase{"ProfileReplacedAfterTheCheck",
                               allGood(),
                               QStringLiteral("Release"),
                               {S::pass, S::pass, S::pass, S::skipped},
                               {"", "", "", "“Release”"}},
                      // The sheet stored it and the check it started is running: no "Check Again".
                      RowsCase{"StoredProfileBeingChecked",
                               allGoodBut([](EnvironmentChecks& c) {
                                   c.checkedProfile.clear();
                                   c.profileWorks.reset();
                               }),
                               QStringLiteral("Ship"),
                               {S::pass, S::pass, S::pass, S::info},
                               {"", "", "", "Checking notary profile “Ship”"},
                               QStringLiteral("Ship")},
                      // Replaced again while the check of the one before runs: that check will not test it.
                      RowsCase{"ProfileReplacedWhileAnotherIsBeingChecked",
                               allGood(),
                               QStringLiteral("Release"),
                               {S::pass, S::pass, S::pass, S::skipped},
                               {"", "", "", "after the last check"},
                               QStringLiteral("Ship")},
                      RowsCase{"ProfileFailing",
                               allGoodBut([](EnvironmentChecks& c) { c.profileWorks = false; }),
                               QStringLiteral("Ship"),
                               {S::pass, S::pass, S::pass, S::warning},
                               {"", "", "", "could not be verified"}},
                      RowsCase{"NoProfile",
                               allGoodBut([](EnvironmentChecks& c) {
                                   c.checkedProfile.clear();
                                   c.profileWorks.reset();
                               }),
                               QString(),
                               {S::pass, S::pass, S::pass, S::info},
                               {"", "", "", "Not set up yet."}},
                      // The prefix is exact and case-sensitive.
                      RowsCase{"NoDeveloperIDApplication",
                               allGoodBut([](EnvironmentChecks& c) {
                                   c.identities = SigningIdentityListing::found(
                                       {identity("Apple Development: Ana"),
                                        identity("developer id application: Ana"),
                                        identity("Developer ID Installer: Ana")});
                               }),
                               QStringLiteral("Ship"),
                               {S::pass, S::pass, S::info, S::pass},
                               {"", "", "Not found in your identities folder.", ""}},
                      // A listing that failed is no empty keychain.
                      RowsCase{"IdentityListingFailed",
                               allGoodBut([](EnvironmentChecks& c) {
                                   c.identities = SigningIdentityListing::failedWith(
                                       QStringLiteral("security failed (exit code 1)."));
                               }),
                               QStringLiteral("Ship"),
                               {S::pass, S::pass, S::skipped, S::pass},
                               {"", "", "security failed", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// What each probe answers, and which of them ran.
struct FakeSystem {
    bool notaryTool = true;
    bool profileWorks = true;
    QStringList calls;
    CancellationToken* cancelAfterIdentities = nullptr;

    EnvironmentChecks::Probes probes() {
        EnvironmentChecks::Probes probes;
        probes.findDiskImageTool = [this] {
            calls << QStringLiteral("hdiutil");
            return QStringLiteral("/bin/hdiutil");
        };
        probes.findNotaryTool = [this](const CancellationToken&) {
            calls << QStringLiteral("notarytool");
            return notaryTool;
        };
        probes.listIdentities = [this](const CancellationToken&) {
            calls << QStringLiteral("identities");
            if (cancelAfterIdentities)
                cancelAfterIdentities->cancel();
            return SigningIdentityListing::found({});
        };
        probes.testProfile = [this](const QString& profile, const CancellationToken&) {
            calls << QStringLiteral("profile ") + profile;
            return profileWorks;
        };
        return probes;
    }
};

TEST(EnvironmentChecks, TestsTheStoredProfileOnlyWhenTheNotaryToolIsThere) {
    struct Case {
        bool notaryTool;
        QString profile;
        QStringList calls;
        std::optional<bool> works;
    };
    const QStringList tools{QStringLiteral("hdiutil"), QStringLiteral("notarytool"),
                            QStringLiteral("identities")};
    for (const Case& c :
         {Case{true, QStringLiteral("Ship"), tools + QStringList{QStringLiteral("profile Ship")}, true},
          Case{false, QStringLiteral("Ship"), tools, std::nullopt},
          Case{true, QString(), tools, std::nullopt}}) {
        FakeSystem system;
        system.notaryTool = c.notaryTool;
        const EnvironmentChecks checks =
            EnvironmentChecks::run(c.profile, system.probes(), CancellationToken());
        EXPECT_EQ(system.calls, c.calls);
        EXPECT_EQ(checks.profileWorks, c.works);
        EXPECT_EQ(checks.checkedProfile, c.profile);
        EXPECT_EQ(checks.hasNotaryTool, c.notaryTool);
    }
}

TEST(EnvironmentChecks, ACancelledCheckRunsNoFurtherTool) {
    FakeSystem system;
    CancellationToken cancellation;
    system.cancelAfterIdentities = &cancellation;
    const EnvironmentChecks checks =
        EnvironmentChecks::run(QStringLiteral("Ship"), system.probes(), cancellation);
    EXPECT_FALSE(system.calls.contains(QStringLiteral("profile Ship")));
    EXPECT_EQ(checks.profileWorks, std::nullopt);
}

} // namespace
} // namespace vantle
