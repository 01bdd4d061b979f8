#include "Features/CreativeAtelier/PropertiesInspector/SliderEdit.h"

#include <utility>

namespace vantle {

void SliderEdit::live(const ProjectEditor::Mutation& mutation) {
    const bool alreadyLive = m_editor.openGroup() == ProjectEditor::Group::live;
    m_editor.live(mutation);
    if (!alreadyLive && m_editor.openGroup() == ProjectEditor::Group::live)
        m_opened = true;
}

void SliderEdit::commit(const QString& name) {
    if (!std::exchange(m_opened, false))
        return;
    // A discrete change made during the drag has closed the group and a typing edit has taken it
    // over: neither is left for this slider to name.
    if (m_editor.openGroup() == ProjectEditor::Group::live)
        m_editor.commit(name);
}

} // namespace vantle
