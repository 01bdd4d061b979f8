#pragma once

#include "Features/Editing/ProjectEditor.h"

namespace vantle {

// One slider's edit group: its drag writes live and its end commits the group under the slider's
// name. It commits only a group it opened itself: a click on the thumb that moves nothing, after
// a rename still waiting for its pause, must not close that rename under the slider's name.
// Main thread only.
class SliderEdit {
public:
    explicit SliderEdit(ProjectEditor& editor) : m_editor(editor) {}

    // One step of the drag.
    void live(const ProjectEditor::Mutation& mutation);
    // The interaction ended: one step named `name` when this slider's group changed the design.
    void commit(const QString& name);

    // Whether the group this slider opened is still waiting for its commit.
    bool isOpen() const { return m_opened; }

private:
    ProjectEditor& m_editor;
    bool m_opened = false;
};

} // namespace vantle
