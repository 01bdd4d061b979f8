/*
 * Works out the footer as a plain value from the wizard's state and the window's build flag;
 * nothing is kept between calls, so a caller asks again after a change.
 */
#include "Features/QuickCreate/QuickCreateFooter.h"

#include "Features/Editing/WorkspaceState.h"
#include "Features/QuickCreate/QuickCreateState.h"

namespace vantle {

QuickCreateFooter QuickCreateFooter::of(const QuickCreateState& state, bool windowBuildRunning) {
    const QuickCreateStep step = state.step();
    QuickCreateFooter footer;
    footer.showsBack = step != QuickCreateStep::importApp && !state.sessionRunning();
    footer.showsContinue = step != QuickCreateStep::export_;
    // export_ has no step after it, so the guard keeps step + 1 within the enumerators.
    if (footer.showsContinue)
        footer.continueEnabled = state.canGo(QuickCreateStep(int(step) + 1));
    footer.showsCreate = step == QuickCreateStep::export_ && !state.session();
    footer.createEnabled = state.hasApp() && !windowBuildRunning;
    if (state.hasApp() && windowBuildRunning)
        footer.createReason = WorkspaceState::buildRunningText(); // the window says the same
    return footer;
}

} // namespace vantle
