#pragma once

#include <QString>
#include <Qt>

namespace vantle {

// One key press as the canvas reads it: the key, the characters it typed and the modifiers.
// ⌘ is Qt's Control, ⌥ Alt and ⌃ Meta; the Mac's Delete is Key_Backspace, Forward Delete
// Key_Delete.
struct CanvasKeyPress {
    int key = 0;
    QString text;
    Qt::KeyboardModifiers modifiers;
};

} // namespace vantle
