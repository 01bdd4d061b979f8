#pragma once

#include "Features/CreativeAtelier/Canvas/CanvasKeyPress.h"
#include "Features/CreativeAtelier/Canvas/KeyPressResult.h"

namespace vantle {

class ProjectEditor;
class WorkspaceState;

// The canvas's keys, tried in this order: the arrows nudge by 1 (10 with Shift; other modifiers
// do not matter); Delete and Forward Delete delete the selected layer; Escape returns to the
// select tool and selects the window; a tool's letter (alone or with Shift) chooses the tool,
// except the image tool's "i". Anything else is ignored and goes on to the menus.
namespace CanvasKeyboard {

KeyPressResult handleKey(const CanvasKeyPress& press, ProjectEditor& editor, WorkspaceState& workspace);

} // namespace CanvasKeyboard
} // namespace vantle
