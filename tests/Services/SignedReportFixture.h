/*
 * Builds the good report that tests spoil one field at a time, so a new field that yields a row
 * needs a passing value here too.
 */
#pragma once

#include "Services/SignatureReport.h"

namespace vantle::test {

// The report of a notarized Developer ID signature with every field known.
inline SignatureReport notarizedReport(SignatureReport::Target target) {
    // Starting from empty() sets the target, which decides the wording and the choice of rows.
    SignatureReport report = SignatureReport::empty(target);
    report.isSigned = true;
    report.verifies = true;
    report.identifier = QStringLiteral("com.example.demo");
    report.authorities = {QStringLiteral("Developer ID Application: Tolvane Ltd (AB12CD34EF)"),
                          QStringLiteral("Developer ID Certification Authority"),
                          QStringLiteral("Apple Root CA")};
    // The same team as in the brackets of the first authority.
    report.teamIdentifier = QStringLiteral("AB12CD34EF");
    report.hardenedRuntime = true;
    report.timestamp = QStringLiteral("Jan 5, 2026 at 10:00:00 AM");
    report.gatekeeperAccepted = true;
    report.gatekeeperSource = QStringLiteral("Notarized Developer ID");
    report.ticketStapled = true;
    return report;
}

} // namespace vantle::test
