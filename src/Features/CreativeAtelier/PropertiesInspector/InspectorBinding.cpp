#include "Features/CreativeAtelier/PropertiesInspector/InspectorBinding.h"

#include "Components/InspectorControls/InspectorSlider.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <memory>

namespace vantle::InspectorBinding {

void fill(QLineEdit* field, const QString& text) {
    if (field->text() == text)
        return;
    const QSignalBlocker blocker(field);
    field->setText(text);
    // A long name shows its start, as it reads, until someone edits it.
    if (!field->hasFocus())
        field->setCursorPosition(0);
}

void bindSlider(InspectorSlider* slider, ProjectEditor& editor, const QString& name, ValueMutation mutation) {
    // Whether this interaction has opened the editor's live group.
    auto opened = std::make_shared<bool>(false);
    const QPointer<ProjectEditor> target(&editor);
    QObject::connect(slider, &InspectorSlider::live, slider, [target, opened, mutation](double value) {
        if (!target)
            return;
        *opened = true;
        target->live([&](DMGProject& project) { mutation(project, value); });
    });
    QObject::connect(slider, &InspectorSlider::committed, slider, [target, opened, name] {
        if (!std::exchange(*opened, false) || !target)
            return;
        target->commit(name);
    });
}

} // namespace vantle::InspectorBinding
