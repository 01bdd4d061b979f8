#pragma once

#include <QHashFunctions>
#include <optional>

namespace vantle {

// What the mount test found on the finished image, seen the way a user's Mac sees it.
struct MountTestReport {
    bool appPresent = false;
    bool bundleIdentifierMatches = false;
    bool applicationsLinkValid = false;
    bool backgroundPresent = false;
    bool layoutPresent = false;
    bool iconPositionsStored = false;
    // Absent when the source app's own signature does not verify, so the copy was not examined.
    std::optional<bool> appSignatureValid;

    bool passed() const {
        return appPresent && bundleIdentifierMatches && applicationsLinkValid && backgroundPresent &&
               layoutPresent && iconPositionsStored && appSignatureValid != false;
    }

    bool operator==(const MountTestReport&) const = default;

    // Found only through the argument's type: a namespace-level overload would hide Qt's scalar
    // qHash overloads from hashing code elsewhere in the namespace.
    friend size_t qHash(const MountTestReport& report, size_t seed = 0) {
        const int signature = report.appSignatureValid ? (*report.appSignatureValid ? 1 : 0) : 2;
        return qHashMulti(seed, report.appPresent, report.bundleIdentifierMatches,
                          report.applicationsLinkValid, report.backgroundPresent, report.layoutPresent,
                          report.iconPositionsStored, signature);
    }
};

} // namespace vantle
