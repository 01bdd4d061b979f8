#include "Features/Library/PresetActions.h"

#include "Features/Editing/ProjectEditor.h"
#include "Platform/Localization.h"

namespace vantle::PresetActions {

void apply(const ExportPreset& preset, ProjectEditor& editor) {
    editor.change(localized("Apply Export Preset"), [preset](DMGProject& project) { preset.apply(project); });
}

QList<QUuid> idsAt(const QList<ExportPreset>& presets, const QList<int>& rows) {
    QList<QUuid> ids;
    for (const int row : rows) {
        if (row >= 0 && row < presets.size() && !ids.contains(presets[row].id))
            ids << presets[row].id;
    }
    return ids;
}

} // namespace vantle::PresetActions
