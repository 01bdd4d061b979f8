/*
 * Tables which keys a text field claims ahead of the window's shortcuts. Each case pairs a key
 * press with the field's state, and TextInputKeys::claim must answer keep, passOn or none. Undo
 * and redo depend on the field's history, deleting a word and pasting on whether it can be written
 * to, while copying is kept even when it is read-only.
 */
#include "DesignSystem/TextInputKeys.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace vantle;

namespace {
using Claim = TextInputKeys::Claim;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Shift = Qt::ShiftModifier;
} // namespace

TEST(TextInputKeys, AFieldKeepsItsEditingKeysAndHandsUndoOnWithNothingOfItsOwn) {
    struct Case {
        // Only labels a failure; the key event is built from code and modifiers.
        const char* key;
        Qt::Key code;
        Qt::KeyboardModifiers modifiers;
        TextInputKeys::InputState input;
        Claim claim;
    };
    // The first flag marks the field read-only, the other two say whether it has steps to undo and
    // redo. This one has neither.
    const TextInputKeys::InputState writable{false, false, false};
    const TextInputKeys::InputState withHistory{false, true, true};
    // The history flags are true here as well, yet Ctrl+Z is expected as passOn: being read-only
    // outweighs any steps.
    const TextInputKeys::InputState readOnly{true, true, true};
    const Case cases[] = {
        // The window's Delete Layer is Ctrl+Backspace: in a field it deletes the word.
        {"Ctrl+Backspace", Qt::Key_Backspace, Ctrl, writable, Claim::keep},
        {"Ctrl+Delete", Qt::Key_Delete, Ctrl, writable, Claim::keep},
        {"Ctrl+Backspace, read-only", Qt::Key_Backspace, Ctrl, readOnly, Claim::none},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, writable, Claim::keep},
        {"Ctrl+A", Qt::Key_A, Ctrl, writable, Claim::keep},
        {"Ctrl+C, read-only", Qt::Key_C, Ctrl, readOnly, Claim::keep},
        {"Ctrl+X", Qt::Key_X, Ctrl, writable, Claim::keep},
        {"Ctrl+V", Qt::Key_V, Ctrl, writable, Claim::keep},
        {"Ctrl+V, read-only", Qt::Key_V, Ctrl, readOnly, Claim::none},
        {"Home", Qt::Key_Home, Qt::NoModifier, writable, Claim::keep},
        {"Shift+End", Qt::Key_End, Shift, writable, Claim::keep},
        {"Ctrl+Left", Qt::Key_Left, Ctrl, writable, Claim::keep},
        {"Ctrl+Shift+Right", Qt::Key_Right, Ctrl | Shift, writable, Claim::keep},
        // Undo and Redo stay while the field has a step of its own; else the window's.
        {"Ctrl+Z with typing to undo", Qt::Key_Z, Ctrl, withHistory, Claim::keep},
        {"Ctrl+Z with nothing to undo", Qt::Key_Z, Ctrl, writable, Claim::passOn},
        {"Ctrl+Z, read-only", Qt::Key_Z, Ctrl, readOnly, Claim::passOn},
        {"Ctrl+Shift+Z with something to redo", Qt::Key_Z, Ctrl | Shift, withHistory, Claim::keep},
        {"Ctrl+Shift+Z with nothing to redo", Qt::Key_Z, Ctrl | Shift, writable, Claim::passOn},
        // The window's other shortcuts and plain typing are not the filter's business.
        {"Ctrl+S", Qt::Key_S, Ctrl, writable, Claim::none},
        {"Ctrl+D", Qt::Key_D, Ctrl, writable, Claim::none},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, writable, Claim::none},
        {"Up", Qt::Key_Up, Qt::NoModifier, writable, Claim::none},
        {"a", Qt::Key_A, Qt::NoModifier, writable, Claim::none},
    };
    for (const Case& c : cases) {
        // Qt sends ShortcutOverride to the focus widget before it matches shortcuts; accepting it
        // makes the key arrive there as an ordinary key press instead.
        const QKeyEvent key(QEvent::ShortcutOverride, c.code, c.modifiers);
        EXPECT_EQ(TextInputKeys::claim(key, c.input), c.claim) << c.key;
    }
}
