#pragma once

#include "Features/CreativeAtelier/PropertiesInspector/InspectorContext.h"
#include "Features/CreativeAtelier/PropertiesInspector/InspectorTarget.h"

class QWidget;

namespace vantle {

// The inspector that edits a target, one kind each; none for a target without an inspector.
namespace InspectorFactory {

QWidget* make(const InspectorTarget& target, const InspectorContext& context);

} // namespace InspectorFactory
} // namespace vantle
