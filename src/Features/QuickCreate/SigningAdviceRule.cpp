/*
 * Filters a signature report down to its warning and failing rows, and decides from those and the
 * first signing authority whether the advice appears.
 */
#include "Features/QuickCreate/SigningAdviceRule.h"

namespace vantle::SigningAdviceRule {

QList<CheckItem> problems(const SignatureReport& report) {
    QList<CheckItem> rows;
    for (const CheckItem& row : report.checks()) {
        if (row.status == CheckStatus::warning || row.status == CheckStatus::fail)
            rows << row;
    }
    return rows;
}

bool shown(const std::optional<SignatureReport>& report) {
    if (!report)
        return false;
    // The isEmpty() test has to precede first(), which needs a non-empty list.
    if (report->verifies && !report->authorities.isEmpty() &&
        SignatureReport::isDeveloperID(report->authorities.first()))
        return false;
    return !problems(*report).isEmpty();
}

} // namespace vantle::SigningAdviceRule
