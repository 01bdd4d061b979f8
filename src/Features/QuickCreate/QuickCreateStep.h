#pragma once

#include <QString>
#include <array>

namespace vantle {

// The wizard's four steps, in the order the stepper shows them.
enum class QuickCreateStep { importApp = 0, style = 1, configure = 2, export_ = 3 };

inline constexpr std::array<QuickCreateStep, 4> kQuickCreateSteps{
    QuickCreateStep::importApp, QuickCreateStep::style, QuickCreateStep::configure, QuickCreateStep::export_};

// "Import Application", "Choose Style", "Configure", "Export".
QString quickCreateStepTitle(QuickCreateStep step);

} // namespace vantle
