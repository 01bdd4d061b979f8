#include "Features/Setup/EnvironmentChecks.h"

#include "DMGEngine/ProcessRunner.h"
#include "Platform/AbbreviatedPath.h"
#include "Platform/Localization.h"
#include "Platform/ToolLocator.h"
#include "Platform/UserFolders.h"
#include "Services/CodeSigning.h"
#include "Services/Notarization.h"

#include <QString>

namespace vantle {

namespace {

const QString kDiskImageToolPath = QStringLiteral("/usr/bin/hdiutil");

// Where our security tool looks for identities (see Tools/security/SigningIdentityStore).
QString identitiesFolder() {
    return platform::abbreviatedPath(platform::UserFolders::dataHome() +
                                     QStringLiteral("/Vantle/Identities"));
}

CheckItem notChecked(const QString& title, const QString& reason) {
    return CheckItem::make(title, CheckStatus::skipped, localized("Not checked."), reason);
}

CheckItem diskImageRow(const QString& tool) {
    const QString title = localized("Disk image tools");
    if (!tool.isEmpty())
        return CheckItem::make(
            title, CheckStatus::pass,
            localized("Vantle’s own disk-image tools are installed. DMGs can be created on "
                      "this computer."));
    return CheckItem::make(title, CheckStatus::fail, localized("Not found."),
                           localized("Vantle’s hdiutil program is missing from %1. Reinstall Vantle to "
                                     "create DMGs.")
                               .arg(platform::abbreviatedPath(platform::ToolLocator::bundledToolsFolder())));
}

CheckItem notaryToolRow(bool found) {
    const QString title = localized("Notarization tools");
    if (found)
        return CheckItem::make(title, CheckStatus::pass, localized("notarytool and stapler are available."));
    return CheckItem::make(title, CheckStatus::warning, localized("Not installed."),
                           localized("Vantle’s xcrun program, which runs notarytool and stapler, is missing. "
                                     "Reinstall Vantle to notarize DMGs."));
}

CheckItem certificateRow(const SigningIdentityListing& listing) {
    const QString title = localized("Developer ID certificate");
    switch (listing.outcome) {
    case SigningIdentityListing::Outcome::failed:
        return notChecked(title, listing.failure);
    case SigningIdentityListing::Outcome::cancelled:
        return notChecked(title, localized("The check was stopped before the identities were listed."));
    case SigningIdentityListing::Outcome::listed:
        break;
    }
    // The prefix test is exact: the Mac names these certificates this way.
    for (const SigningIdentity& identity : listing.identities)
        if (identity.name.startsWith(QLatin1String("Developer ID Application")))
            return CheckItem::make(title, CheckStatus::pass, identity.name);
    return CheckItem::make(
        title, CheckStatus::info, localized("Not found in your identities folder."),
        localized(
            "Requires the Apple Developer Program. Export a “Developer ID Application” certificate with "
            "its private key as a .p12 file (on a Mac: Xcode ▸ Settings ▸ Accounts ▸ Manage "
            "Certificates) into %1.")
            .arg(identitiesFolder()));
}

CheckItem credentialsRow(const EnvironmentChecks& checks, const QString& profile,
                         const std::optional<QString>& profileBeingChecked) {
    const QString title = localized("Notarization credentials");
    if (profile.isEmpty())
        return CheckItem::make(title, CheckStatus::info, localized("Not set up yet."),
                               localized("Set them up now or later in Signing & Notarization."));
    // Right after the credentials sheet stored it, a profile is tested by the run under way.
    if (profileBeingChecked == profile)
        return CheckItem::make(title, CheckStatus::info,
                               localized("Checking notary profile “%1”…").arg(profile));
    // A profile the check did not test is not shown as working.
    if (profile != checks.checkedProfile)
        return notChecked(title, localized("Notary profile “%1” was set up after the last check. Check Again "
                                           "to test it.")
                                     .arg(profile));
    if (!checks.hasNotaryTool)
        return notChecked(
            title, localized("Notary profile “%1” needs the notarization tools to be tested.").arg(profile));
    if (!checks.profileWorks)
        return notChecked(
            title, localized("The check was stopped before notary profile “%1” was tested.").arg(profile));
    if (!*checks.profileWorks)
        return CheckItem::make(title, CheckStatus::warning,
                               localized("Notary profile “%1” could not be verified.").arg(profile));
    return CheckItem::make(title, CheckStatus::pass, localized("Notary profile “%1”.").arg(profile));
}

} // namespace

EnvironmentChecks::Probes EnvironmentChecks::Probes::standard() {
    Probes probes;
    probes.findDiskImageTool = [] { return platform::ToolLocator::resolve(kDiskImageToolPath); };
    probes.findNotaryTool = [](const CancellationToken& cancellation) {
        try {
            return ProcessRunner::run(QStringLiteral("/usr/bin/xcrun"),
                                      {QStringLiteral("--find"), QStringLiteral("notarytool")}, {},
                                      cancellation)
                       .status == 0;
        } catch (...) {
            // A tool that cannot start counts as missing; a cancelled check is dropped anyway.
            return false;
        }
    };
    probes.listIdentities = [](const CancellationToken& cancellation) {
        return CodeSigning::identities(cancellation);
    };
    probes.testProfile = [](const QString& profile, const CancellationToken& cancellation) {
        return Notarization::validateProfile(profile, cancellation) == nullptr;
    };
    return probes;
}

EnvironmentChecks EnvironmentChecks::run(const QString& profile, const Probes& probes,
                                         const CancellationToken& cancellation) {
    EnvironmentChecks checks;
    checks.checkedProfile = profile;
    checks.identities = SigningIdentityListing::wasCancelled();
    if (probes.findDiskImageTool)
        checks.diskImageTool = probes.findDiskImageTool();
    if (cancellation.isCancelled())
        return checks;
    checks.hasNotaryTool = probes.findNotaryTool && probes.findNotaryTool(cancellation);
    if (cancellation.isCancelled())
        return checks;
    if (probes.listIdentities)
        checks.identities = probes.listIdentities(cancellation);
    if (cancellation.isCancelled() || profile.isEmpty() || !checks.hasNotaryTool || !probes.testProfile)
        return checks;
    const bool works = probes.testProfile(profile, cancellation);
    if (!cancellation.isCancelled())
        checks.profileWorks = works;
    return checks;
}

QList<CheckItem> EnvironmentChecks::items(const QString& profile,
                                          const std::optional<QString>& profileBeingChecked) const {
    return {diskImageRow(diskImageTool), notaryToolRow(hasNotaryTool), certificateRow(identities),
            credentialsRow(*this, profile, profileBeingChecked)};
}

} // namespace vantle
