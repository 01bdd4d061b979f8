#include "Features/Exporting/SessionPanels.h"

#include "Features/Exporting/ExportSessionAdapter.h"

namespace vantle::SessionPanels {

BuildProgressPanel* progress(const std::shared_ptr<ExportSession>& session) {
    auto* source = new ExportSessionAdapter(session);
    auto* panel = new BuildProgressPanel(source);
    source->setParent(panel);
    return panel;
}

BuildResultPanel* result(const std::shared_ptr<ExportSession>& session, BuildResultPanel::Actions actions,
                         const BuildOutside& outside) {
    auto* source = new ExportSessionAdapter(session);
    auto* panel = new BuildResultPanel(source, actions);
    source->setParent(panel);
    panel->setRevealer(outside.reveal);
    if (outside.openDMG)
        panel->setOpener(outside.openDMG);
    return panel;
}

} // namespace vantle::SessionPanels
