#pragma once

#include "Models/ExportPreset.h"

#include <QList>
#include <QUuid>

namespace vantle {

class ProjectEditor;

// What the Saved Presets page does to the open project and with the list's rows.
namespace PresetActions {

// The project takes the preset's export settings but keeps its own file name and volume name,
// as one undo step "Apply Export Preset"; settings that already match record no step. The
// settings are copied: renaming or deleting the preset later leaves the project alone.
void apply(const ExportPreset& preset, ProjectEditor& editor);

// The ids of the presets at the given rows, read before anything is deleted so that removing
// one never shifts the rows still to be read. Rows outside the list are left out.
QList<QUuid> idsAt(const QList<ExportPreset>& presets, const QList<int>& rows);

} // namespace PresetActions
} // namespace vantle
