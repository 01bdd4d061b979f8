/*
 * Turns the findings of one signature inspection into translated check rows for a page to show.
 * checks() is the entry point: it asks a helper for each of the larger rows and builds the short
 * ones itself, reading the report without changing it. Rows that depend on an optional finding
 * appear only when that finding is present, so a missing row means "not known" and not "failed".
 * The target decides wording, severity and whether the Hardened Runtime is judged. Equality and
 * hashing cover the same fields, so a report can serve as a hash key.
 */
#include "Services/SignatureReport.h"

#include "Platform/Localization.h"

namespace vantle {

namespace {

// Compared with the start of the leaf certificate's name; whatever follows it, such as the
// holder's name, plays no part.
const QString kDeveloperIDPrefix = QStringLiteral("Developer ID Application");

QString noun(SignatureReport::Target target) {
    return target == SignatureReport::Target::app ? localized("app") : localized("disk image");
}

QString otherCertificateAdvice() {
    return localized(
        "This certificate is for development or the App Store. Use Developer ID Application for web "
        "distribution.");
}

// The signed flag is tested before the verification result, because for an unsigned file that
// result says nothing. A missing signature fails an app but only warns for a disk image.
CheckItem codeSignatureRow(const SignatureReport& report) {
    const QString title = localized("Code signature");
    if (!report.isSigned) {
        const bool app = report.target == SignatureReport::Target::app;
        return CheckItem::make(
            title, app ? CheckStatus::fail : CheckStatus::warning,
            localized("The %1 is not signed.").arg(noun(report.target)),
            app ? localized(
                      "In Xcode choose Product ▸ Archive, then Distribute App ▸ Direct Distribution to sign "
                      "with your Developer ID.")
                : localized("Sign the disk image with your Developer ID Application certificate before "
                            "notarizing."));
    }
    if (report.verifies)
        return CheckItem::make(title, CheckStatus::pass,
                               localized("Valid. Nothing was changed after signing."));
    // Here the detail is the verification tool's own output, so the user sees what it objected to.
    return CheckItem::make(title, CheckStatus::fail, report.verifyMessage,
                           localized("Something inside was changed after signing. Sign it again."));
}

// The order of the tests matters. An ad-hoc signature has no certificate, so testing for an empty
// chain first would show it as an "Unknown" warning instead of a failure.
CheckItem certificateRow(const SignatureReport& report) {
    const QString title = localized("Certificate");
    if (report.isAdHoc)
        return CheckItem::make(
            title, CheckStatus::fail, localized("Ad-hoc signature (no certificate)."),
            localized(
                "Apps downloaded from the web must be signed with a Developer ID Application certificate."));
    // Signed, not ad-hoc, yet no chain was read: a warning, as nothing is proven either way. This
    // return also guards first() below, which needs a list that is not empty.
    if (report.authorities.isEmpty())
        return CheckItem::make(title, CheckStatus::warning, localized("Unknown"), otherCertificateAdvice());
    const QString& leaf = report.authorities.first();
    if (SignatureReport::isDeveloperID(leaf))
        return CheckItem::make(title, CheckStatus::pass, leaf);
    return CheckItem::make(title, CheckStatus::warning, leaf, otherCertificateAdvice());
}

// With an ad-hoc signature the missing timestamp is marked skipped, since the certificate row
// already fails and has to be dealt with first.
CheckItem timestampRow(const SignatureReport& report) {
    const QString title = localized("Secure timestamp");
    if (report.timestamp)
        return CheckItem::make(title, CheckStatus::pass, *report.timestamp);
    return CheckItem::make(title, report.isAdHoc ? CheckStatus::skipped : CheckStatus::warning,
                           localized("None."),
                           localized("Notarization requires a secure timestamp (codesign --timestamp)."));
}

// A rejection is a warning and not a failure, because an app that is not notarized yet is rejected
// too. With the source "Notarized Developer ID" an accepted file reads "Accepted — Notarized
// Developer ID"; without a source the verdict stands alone.
CheckItem gatekeeperRow(bool accepted, const std::optional<QString>& source) {
    QString detail;
    if (source)
        detail = (accepted ? localized("Accepted — %1") : localized("Rejected — %1")).arg(*source);
    else
        detail = accepted ? localized("Accepted") : localized("Rejected");
    if (accepted)
        return CheckItem::make(localized("Gatekeeper"), CheckStatus::pass, detail);
    return CheckItem::make(localized("Gatekeeper"), CheckStatus::warning, detail,
                           localized("Users will see a warning when opening it until it is notarized."));
}

} // namespace

SignatureReport SignatureReport::empty(Target target) {
    SignatureReport report;
    report.target = target;
    return report;
}

// Row order is display order. A signed app with every optional finding gives seven rows; a signed
// disk image with none of them gives three: signature, certificate and timestamp.
QList<CheckItem> SignatureReport::checks() const {
    QList<CheckItem> rows{codeSignatureRow(*this)};
    // Without a signature the other rows would only repeat the same failure, so the list ends
    // after one row.
    if (!isSigned)
        return rows;
    rows.append(certificateRow(*this));
    if (teamIdentifier)
        rows.append(CheckItem::make(localized("Team ID"), CheckStatus::info, *teamIdentifier));
    if (target == Target::app) {
        rows.append(
            hardenedRuntime
                ? CheckItem::make(localized("Hardened Runtime"), CheckStatus::pass, localized("Enabled."))
                : CheckItem::make(localized("Hardened Runtime"), CheckStatus::fail, localized("Not enabled."),
                                  localized("Notarization requires the Hardened Runtime. Turn it on under "
                                            "Signing & Capabilities in Xcode.")));
    }
    rows.append(timestampRow(*this));
    // Tests whether there is a verdict, not what it is: a stored false still gets its row, as
    // "Rejected". The ticket below works the same way.
    if (gatekeeperAccepted)
        rows.append(gatekeeperRow(*gatekeeperAccepted, gatekeeperSource));
    if (ticketStapled) {
        rows.append(
            *ticketStapled
                ? CheckItem::make(localized("Notarization ticket"), CheckStatus::pass, localized("Stapled."))
                : CheckItem::make(localized("Notarization ticket"), CheckStatus::info,
                                  localized("Not stapled."),
                                  localized("After notarization succeeds, staple the ticket so the %1 opens "
                                            "without a network check.")
                                      .arg(noun(target))));
    }
    return rows;
}

// Must take in no field that operator== ignores, or equal reports could hash differently. A field
// added to the struct joins the defaulted comparison by itself but has to be added here by hand.
size_t qHash(const SignatureReport& report, size_t seed) {
    // An absent text hashes as a control character, which keeps it apart from a text that is
    // present but empty.
    const auto optionalText = [](const std::optional<QString>& text) {
        return text.value_or(QStringLiteral("\x1f"));
    };
    // Three states become three numbers: absent is -1, false is 0, true is 1.
    const auto optionalFlag = [](const std::optional<bool>& flag) { return flag ? int(*flag) : -1; };
    return qHashMulti(seed, int(report.target), report.isSigned, report.verifies, report.verifyMessage,
                      optionalText(report.identifier), report.authorities,
                      optionalText(report.teamIdentifier), report.isAdHoc, report.hardenedRuntime,
                      optionalText(report.timestamp), optionalFlag(report.gatekeeperAccepted),
                      optionalText(report.gatekeeperSource), optionalFlag(report.ticketStapled));
}

// "Developer ID Application: Example" passes, while "Developer ID Installer: Example" and
// "developer id application" do not.
bool SignatureReport::isDeveloperID(const QString& leafAuthority) {
    return leafAuthority.startsWith(kDeveloperIDPrefix, Qt::CaseSensitive);
}

} // namespace vantle
