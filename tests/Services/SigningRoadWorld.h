#pragma once

#include "FakeNotaryServices.h"
#include "FakeTimestampAuthority.h"
#include "Support/ScopedEnvironment.h"

#include <QString>
#include <memory>
#include <vector>

namespace vantle::test {

// Everything the signing road reaches, made for one test in `folder`: a test root and the
// identity "Developer ID Application: Test Person (TEAMID1234)" in this user's identities store,
// an App Store Connect style API key, the time-stamping authority, notary service, upload store
// and ticket service faked on 127.0.0.1 (a submission is accepted at the second status request,
// and each signed upload gets its ticket), our tool programs as the services' tools, and the
// environment that points them at the fakes, for as long as it lives.
struct SigningRoadWorld {
    static inline const QString identityName =
        QStringLiteral("Developer ID Application: Test Person (TEAMID1234)");
    static inline const QString keyID = QStringLiteral("ROAD123456");
    static inline const QString issuer = QStringLiteral("69a6de7e-1234-47e3-e053-5b8c7c11a4d1");

    explicit SigningRoadWorld(const QString& folder);
    // Whether every part was made; `why` says what failed.
    bool ready = false;
    QString why;

    QString keyPath;
    std::unique_ptr<FakeTimestampAuthority> timestamps;
    std::unique_ptr<FakeNotaryServices> services;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
};

// An installer image at `folder`/Demo.dmg holding an app "Demo.app" and a link to /Applications,
// compressed, as an export without a design leaves it; made by our hdiutil. Empty on failure.
QString exportedInstallerImage(const QString& folder);

} // namespace vantle::test
