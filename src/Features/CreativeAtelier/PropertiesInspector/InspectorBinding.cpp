/*
 * Connects inspector controls with the project: text flows into a field without signalling an
 * edit, and slider moves flow out to the editor.
 */
#include "Features/CreativeAtelier/PropertiesInspector/InspectorBinding.h"

#include "Components/InspectorControls/InspectorSlider.h"
#include "Features/CreativeAtelier/PropertiesInspector/SliderEdit.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <memory>

namespace vantle::InspectorBinding {

void fill(QLineEdit* field, const QString& text) {
    if (field->text() == text)
        return;
    // Without this, textChanged handlers would take the filled-in text for typing.
    const QSignalBlocker blocker(field);
    field->setText(text);
    // A long name shows its start, as it reads, until someone edits it.
    if (!field->hasFocus())
        field->setCursorPosition(0);
}

void bindSlider(InspectorSlider* slider, ProjectEditor& editor, const QString& name, ValueMutation mutation) {
    // The slider's connections may outlive the editor; the guarded pointer turns their calls into
    // nothing once it is gone.
    const QPointer<ProjectEditor> target(&editor);
    // Both handlers share one SliderEdit, so commit names the edit that the live values belong to.
    // It lives as long as the connections that hold it.
    auto edit = std::make_shared<SliderEdit>(editor);
    QObject::connect(slider, &InspectorSlider::live, slider, [target, edit, mutation](double value) {
        if (target)
            edit->live([&](DMGProject& project) { mutation(project, value); });
    });
    QObject::connect(slider, &InspectorSlider::committed, slider, [target, edit, name] {
        if (target)
            edit->commit(name);
    });
}

} // namespace vantle::InspectorBinding
