/*
 * Checks the label, colour and symbol that the signature badge picks for a report, and what the
 * summary card shows for an app with few or many known facts. Each badge case starts from a
 * signature that verifies and changes only what its rule looks at, so the table also fixes the
 * order of the rules. The card tests build a card from its inputs and read back its lines and
 * child widgets.
 */
#include "Components/AppSummaryCard.h"

#include "Components/SignatureBadge.h"
#include "DesignSystem/ActivitySpinner.h"

#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vantle;
using DS::ColorToken;

namespace {

// Has no authorities, ticket or Gatekeeper source. Left as it is, such a report falls through to
// "Development signed", as the case with the empty setUp shows.
SignatureReport verifying() {
    SignatureReport report;
    report.isSigned = true;
    report.verifies = true;
    return report;
}

} // namespace

TEST(SignatureBadge, TheFirstRuleThatHoldsDecides) {
    struct Case {
        const char* name;
        std::function<void(SignatureReport&)> setUp;
        const char* text;
        ColorToken color;
        const char* symbol;
    };
    const Case cases[] = {
        {"unsigned",
         [](SignatureReport& r) {
             // The ticket alone would make the app "Notarized"; it is set so that the unsigned
             // rule has to win by coming first.
             r = SignatureReport();
             r.ticketStapled = true;
         },
         "Not signed", ColorToken::danger, "xmark.seal"},
        {"broken despite notarization",
         [](SignatureReport& r) {
             r.verifies = false;
             r.ticketStapled = true;
         },
         "Signature broken", ColorToken::danger, "xmark.seal"},
        {"stapled, not Developer ID",
         [](SignatureReport& r) {
             r.ticketStapled = true;
             r.authorities = {"Apple Development: X"};
         },
         "Notarized", ColorToken::success, "checkmark.seal.fill"},
        {"source says notarized in any case",
         [](SignatureReport& r) { r.gatekeeperSource = "NOTARIZED Developer ID"; }, "Notarized",
         ColorToken::success, "checkmark.seal.fill"},
        {"Developer ID leaf",
         [](SignatureReport& r) {
             // This source lacks the word "notarized", so that rule must pass it by and leave the
             // decision to the first authority.
             r.gatekeeperSource = "Developer ID";
             r.authorities = {"Developer ID Application: Tolvane (AB12)", "Developer ID CA"};
         },
         "Developer ID", ColorToken::success, "checkmark.seal"},
        {"Developer ID only further down",
         [](SignatureReport& r) {
             // Authorities run from the signing certificate up to the root, so a Developer ID
             // entry in second place does not count.
             r.authorities = {"Apple Development: X", "Developer ID Application: Y"};
         },
         "Development signed", ColorToken::warning, "exclamationmark.triangle"},
        {"ad-hoc", [](SignatureReport& r) { r.isAdHoc = true; }, "Ad-hoc signed", ColorToken::warning,
         "exclamationmark.triangle"},
        {"nothing else", [](SignatureReport&) {}, "Development signed", ColorToken::warning,
         "exclamationmark.triangle"},
    };
    for (const Case& c : cases) {
        SignatureReport report = verifying();
        c.setUp(report);
        const SignatureBadge::Rule rule = SignatureBadge::rule(report);
        EXPECT_EQ(rule.text, c.text) << c.name;
        EXPECT_EQ(rule.color, c.color) << c.name;
        EXPECT_EQ(rule.symbol, c.symbol) << c.name;
    }
}

TEST(AppSummaryCard, VersionLineFollowsTheVersionLabel) {
    struct Case {
        std::optional<QString> version;
        std::optional<QString> build;
        const char* line;
    };
    // The build is added in brackets only when it differs from the version: 2.1 with 2.1 stays
    // "Version 2.1". Without a version the build takes its place.
    const Case cases[] = {
        {"2.1", "2.1", "Version 2.1"},
        {"2.1", "45", "Version 2.1 (45)"},
        {std::nullopt, "45", "Version 45"},
        {std::nullopt, std::nullopt, "Version —"},
    };
    for (const Case& c : cases) {
        AppReference app;
        app.name = "Example";
        app.version = c.version;
        app.build = c.build;
        AppSummaryCard card(app, std::nullopt, std::nullopt, false);
        EXPECT_EQ(card.versionLine(), QString::fromUtf8(c.line));
    }
}

TEST(AppSummaryCard, ShowsOnlyWhatItHas) {
    AppReference app;
    app.name = "<b>Example</b>";
    // Bytes that are no picture must not keep the card from being built. No signature report is
    // given either, so the spinner stands in for the badge.
    AppSummaryCard bare(app, QByteArray("not a picture"), std::nullopt, false);
    EXPECT_EQ(bare.identifierLine(), "—");
    // A part that is not wanted is not created at all, so these accessors return null and need a
    // check before use.
    EXPECT_EQ(bare.sizeLabel(), nullptr);
    EXPECT_EQ(bare.changeButton(), nullptr);
    EXPECT_FALSE(bare.spinner()->isHidden());
    EXPECT_TRUE(bare.badge()->isHidden());

    app.bundleIdentifier = "com.example.app";
    app.byteSize = 12'300'000;
    AppSummaryCard full(app, std::nullopt, verifying(), true);
    EXPECT_EQ(full.identifierLine(), "com.example.app");
    ASSERT_NE(full.sizeLabel(), nullptr);
    EXPECT_TRUE(full.spinner()->isHidden());
    EXPECT_FALSE(full.badge()->isHidden());
    QSignalSpy change(&full, &AppSummaryCard::changeRequested);
    ASSERT_NE(full.changeButton(), nullptr);
    full.changeButton()->click();
    EXPECT_EQ(change.count(), 1);
}
