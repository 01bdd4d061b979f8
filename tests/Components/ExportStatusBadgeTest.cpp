/*
 * Checks which state a badge shows for an export record, and that its font follows its container.
 * The table runs through both the static look and a constructed badge, which holds the chosen text
 * and the accessible name together. Notarized comes before signed and signed before exported,
 * while a missing record reads as not exported.
 */
#include "Components/ExportStatusBadge.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Look = ExportStatusBadge::Look;
using DS::ColorToken;

ExportRecord record(bool verified, bool signedExport, bool notarized) {
    ExportRecord made;
    made.path = QStringLiteral("/out/Demo.dmg");
    made.verified = verified;
    made.signed_ = signedExport;
    made.notarized = notarized;
    return made;
}

TEST(ExportStatusBadgeTest, ShowsTheFirstMatchingRowAndNeverTheVerification) {
    const Look notExported{"Not exported", "", ColorToken::tertiaryText};
    const Look notarized{"Notarized", "checkmark.seal.fill", ColorToken::success};
    const Look signedLook{"Signed", "checkmark.seal", ColorToken::success};
    const Look exported{"Exported", "checkmark.circle", ColorToken::secondaryText};
    // The flags are tested apart from each other: notarized wins even with signed_ false, and
    // turning verified on leaves a signed record at "Signed".
    const struct {
        std::optional<ExportRecord> record;
        Look expected;
    } cases[] = {
        {std::nullopt, notExported},
        {record(false, false, false), exported},
        {record(true, false, false), exported},
        {record(false, true, false), signedLook},
        {record(true, true, false), signedLook},
        {record(false, false, true), notarized},
        {record(true, true, true), notarized},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(ExportStatusBadge::look(row.record), row.expected) << row.expected.text.toStdString();
        const ExportStatusBadge badge(row.record);
        EXPECT_EQ(badge.accessibleName(), row.expected.text);
    }
}

TEST(ExportStatusBadgeTest, TakesTheFontOfItsContainer) {
    QWidget container;
    QFont large = container.font();
    large.setPixelSize(30);
    auto* badge = new ExportStatusBadge(record(false, true, false), &container);
    // Measured before the container's font changes, so the badge has to react to a later change
    // and give a new size hint, not one kept from construction.
    const int before = badge->sizeHint().height();
    container.setFont(large);
    EXPECT_GT(badge->sizeHint().height(), before);
    EXPECT_EQ(badge->font().pixelSize(), 30);
}

} // namespace
} // namespace vantle
