#pragma once

#include "Features/Shell/Editing/ProjectEditor.h"

#include <QVariant>

namespace vantle::AppChoiceGeneration {

// An app chosen in the banner or dropped on the canvas is inspected off the main thread, and a
// slower, earlier inspection can finish after a later one: each choice takes the next number of
// its window's editor, and only the latest one may set the app.
inline constexpr const char* kProperty = "vantleAppChoiceGeneration";

inline quint64 next(ProjectEditor& editor) {
    const quint64 generation = editor.property(kProperty).toULongLong() + 1;
    editor.setProperty(kProperty, generation);
    return generation;
}

inline bool isLatest(const ProjectEditor& editor, quint64 generation) {
    return editor.property(kProperty).toULongLong() == generation;
}

} // namespace vantle::AppChoiceGeneration
