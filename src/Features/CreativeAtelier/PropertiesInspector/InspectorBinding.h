#pragma once

#include "Features/Editing/ProjectEditor.h"

#include <QString>
#include <functional>

class QLineEdit;

namespace vantle {

class InspectorSlider;

// How the inspectors' controls reach the project: each as the editor's kind of edit under its
// undo name. A text field follows its text whoever changed it (typing, a screen reader), so
// filling a control from the project goes without a signal and never records a step.
namespace InspectorBinding {

using ValueMutation = std::function<void(DMGProject&, double)>;

// Shows the project's text in a field without a signal, and leaves a field alone whose text is
// already the project's: rewriting it would move the cursor of someone typing there.
void fill(QLineEdit* field, const QString& text);

// A slider's drag writes live; its end closes the group into one step named `name`, only when
// this slider opened it (SliderEdit).
void bindSlider(InspectorSlider* slider, ProjectEditor& editor, const QString& name, ValueMutation mutation);

} // namespace InspectorBinding
} // namespace vantle
