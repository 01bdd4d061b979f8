/*
 * Turns a key press into a nudge, a layer deletion, a return to the window selection or a change
 * of tool. Keys with a fixed code are matched first, whatever modifiers are held; the typed text
 * is compared with the tool shortcuts only after that. The result tells the caller whether the
 * press was used.
 */
#include "Features/CreativeAtelier/Canvas/CanvasKeyboard.h"

#include "Features/CreativeAtelier/Canvas/CanvasCommands.h"
#include "Features/Editing/LayerOps.h"
#include "Features/Editing/WorkspaceState.h"
#include "Models/Enumeration.h"

namespace vantle::CanvasKeyboard {

KeyPressResult handleKey(const CanvasKeyPress& press, ProjectEditor& editor, WorkspaceState& workspace) {
    const double step = press.modifiers.testFlag(Qt::ShiftModifier) ? 10 : 1;
    switch (press.key) {
    case Qt::Key_Left:
        return CanvasCommands::nudge(editor, workspace, -step, 0);
    case Qt::Key_Right:
        return CanvasCommands::nudge(editor, workspace, step, 0);
    case Qt::Key_Up:
        // Window points grow downward, so up is negative.
        return CanvasCommands::nudge(editor, workspace, 0, -step);
    case Qt::Key_Down:
        return CanvasCommands::nudge(editor, workspace, 0, step);
    case Qt::Key_Backspace:
    case Qt::Key_Delete: {
        const std::optional<CanvasSelection> selection = workspace.canvasSelection();
        if (!selection || selection->kind() != CanvasSelection::Kind::layer)
            return KeyPressResult::ignored;
        LayerOps::delete_(editor, workspace);
        return KeyPressResult::handled;
    }
    case Qt::Key_Escape:
        // The tool is set only when it changes, but the window becomes the selection either way.
        if (workspace.tool() != CanvasTool::select)
            workspace.setTool(CanvasTool::select);
        workspace.setCanvasSelection(CanvasSelection::window());
        return KeyPressResult::handled;
    default:
        break;
    }

    // The keypad flag says where a key sits, not what the user held.
    const Qt::KeyboardModifiers held = press.modifiers & ~Qt::KeypadModifier;
    // With Command, Option or Control held, a letter such as T does not switch tools.
    if (held != Qt::NoModifier && held != Qt::ShiftModifier)
        return KeyPressResult::ignored;
    // Shift+T delivers "T": the letters compare lower-cased.
    const QString typed = press.text.toLower();
    for (const CanvasTool tool : allCases<CanvasTool>()) {
        if (typed != QString(shortcut(tool)))
            continue;
        // The image tool's shortcut is left to the caller, and the current tool stays.
        if (tool == CanvasTool::image)
            return KeyPressResult::ignored;
        if (workspace.tool() != tool)
            workspace.setTool(tool);
        // The active tool's own shortcut counts as handled too.
        return KeyPressResult::handled;
    }
    return KeyPressResult::ignored;
}

} // namespace vantle::CanvasKeyboard
