#pragma once

#include <QString>

namespace vantle {

class QuickCreateState;

// What the wizard's footer shows: "Back" on every step but the first unless the wizard's export
// runs; "Continue" on every step but the last, enabled when the next step can be reached; "Create
// DMG" on the export step before an export, enabled when the project has an app and the window
// runs no other build (one build per window), with the reason while one runs.
struct QuickCreateFooter {
    bool showsBack = false;
    bool showsContinue = false;
    bool continueEnabled = false;
    bool showsCreate = false;
    bool createEnabled = false;
    // Why "Create DMG" is disabled although the project has an app; empty otherwise.
    QString createReason;

    static QuickCreateFooter of(const QuickCreateState& state, bool windowBuildRunning);

    friend bool operator==(const QuickCreateFooter&, const QuickCreateFooter&) = default;
};

} // namespace vantle
