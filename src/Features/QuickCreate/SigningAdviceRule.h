#pragma once

#include "Services/CheckItem.h"
#include "Services/SignatureReport.h"

#include <QList>
#include <optional>

namespace vantle {

// When the import step warns that an app is not ready for download from a website, and what it
// lists. Advice only: nothing of the wizard is blocked by it.
namespace SigningAdviceRule {

// The report's rows that warn or fail, in their order.
QList<CheckItem> problems(const SignatureReport& report);

// Whether the import step shows the advice: not while the signature is unknown, not for an app
// whose signature verifies under a Developer ID Application certificate (its remaining warnings
// are for the DMG's own signing and notarization), and not when no row has a problem.
bool shown(const std::optional<SignatureReport>& report);

} // namespace SigningAdviceRule
} // namespace vantle
