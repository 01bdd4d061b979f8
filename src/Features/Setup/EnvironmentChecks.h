#pragma once

#include "Platform/CancellationToken.h"
#include "Services/CheckItem.h"
#include "Services/SigningIdentityListing.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace vantle {

// One check of this computer for distributing DMGs on the web: the disk-image tool, the
// notarization tools, a Developer ID certificate and the stored notary profile. What was not
// tested stays apart from what passed: a listing that failed is no empty keychain, and a profile
// that was not tested (no notarization tools, or stored after the check) is not a working one.
struct EnvironmentChecks {
    // Our hdiutil program as the tool locator found it; empty when it is not there.
    QString diskImageTool;
    // `xcrun --find notarytool` succeeded.
    bool hasNotaryTool = false;
    SigningIdentityListing identities;
    // The notary profile stored when the check began, the one `profileWorks` speaks of.
    QString checkedProfile;
    // Whether `checkedProfile` passed its test; none when it was not tested.
    std::optional<bool> profileWorks;

    // What a check asks of the system; each is called on the worker that runs the check.
    struct Probes {
        std::function<QString()> findDiskImageTool;
        std::function<bool(const CancellationToken&)> findNotaryTool;
        std::function<SigningIdentityListing(const CancellationToken&)> listIdentities;
        std::function<bool(const QString& profile, const CancellationToken&)> testProfile;

        // The tool locator, xcrun, the keychain tool and notarytool.
        static Probes standard();
    };

    // Runs the probes one after the other on the calling thread (a worker, never the GUI thread).
    // The profile is tested only when one is given and the notarization tools were found. Stops
    // early, with what it has, when cancelled: a cancelled check is never shown.
    static EnvironmentChecks run(const QString& profile, const Probes& probes,
                                 const CancellationToken& cancellation);

    // The four rows for the profile stored now, which may be newer than the checked one.
    // `profileBeingChecked` is the profile a newer check, still running, tests: while that is the
    // stored one, its row says so instead of asking for a check that is already under way.
    QList<CheckItem> items(const QString& profile,
                           const std::optional<QString>& profileBeingChecked = std::nullopt) const;

    bool operator==(const EnvironmentChecks&) const = default;
};

} // namespace vantle
