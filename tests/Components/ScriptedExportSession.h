#pragma once

#include "Components/ExportSessionSource.h"

namespace vantle::testing {

// An export session whose state a test writes and publishes step by step.
class ScriptedExportSession : public ExportSessionSource {
public:
    ExportSessionState current;
    int cancels = 0;

    ExportSessionState state() const override { return current; }
    void cancel() override { ++cancels; }
    void publish() { Q_EMIT changed(); }
};

} // namespace vantle::testing
