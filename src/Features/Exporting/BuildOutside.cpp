/*
 * Completes a page's outside calls with the desktop's, keeping those already set; `build` and
 * `openDMG` stay as they are.
 */
#include "Features/Exporting/BuildOutside.h"

#include "Components/BuildResultPanel.h"
#include "Features/Exporting/ExportQuestions.h"

namespace vantle {

void fillDesktopDefaults(BuildOutside& outside, QWidget* page) {
    // Holds `page` as a bare pointer, so it must not be called after the page is gone.
    if (!outside.chooseOutput)
        outside.chooseOutput = [page](const DMGProject& project) { return askExportOutput(project, page); };
    if (!outside.alert)
        outside.alert = [page](const QString& message) { showCannotExport(message, page); };
    if (!outside.reveal)
        outside.reveal = &BuildResultPanel::revealInFileManager;
}

} // namespace vantle
