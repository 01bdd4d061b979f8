#pragma once

#include "Models/ExportSettings.h"

#include <QString>
#include <functional>

namespace vantle {

class ProjectEditor;

// A two-way reference to the export settings a form edits. What a write means (an undo step of a
// document, a plain change of a project of one's own) is the supplier's choice, never the form's.
struct ExportSettingsBinding {
    std::function<ExportSettings()> read;
    std::function<void(const ExportSettings&)> write;

    // The undo name of every change the Export page makes to the settings.
    static QString undoName();

    // The settings of the editor's project: each write that changes them is one undo step named
    // undoName(). Reads and writes nothing once the editor is gone.
    static ExportSettingsBinding throughEditor(ProjectEditor& editor);
};

} // namespace vantle
