/*
 * Connects the form to an editor's project: a read copies its export settings, and a write
 * replaces them whole within one named change() call.
 */
#include "Features/ExportOptions/ExportSettingsBinding.h"

#include "Features/Editing/ProjectEditor.h"
#include "Platform/Localization.h"

#include <QPointer>

namespace vantle {

QString ExportSettingsBinding::undoName() {
    return localized("Export Settings");
}

ExportSettingsBinding ExportSettingsBinding::throughEditor(ProjectEditor& editor) {
    // The binding may outlive the editor; the pointer then turns null and reads give default
    // settings.
    const QPointer<ProjectEditor> guarded(&editor);
    return {
        [guarded] { return guarded ? guarded->project().export_ : ExportSettings(); },
        [guarded](const ExportSettings& settings) {
            if (guarded)
                guarded->change(undoName(), [&settings](DMGProject& project) { project.export_ = settings; });
        },
    };
}

} // namespace vantle
