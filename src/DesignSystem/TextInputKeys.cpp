#include "DesignSystem/TextInputKeys.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <optional>

namespace vantle {

namespace {

// Keys that change the text: an input that can be written keeps them.
constexpr QKeySequence::StandardKey kEditing[] = {
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteEndOfLine,
    QKeySequence::DeleteCompleteLine,
    QKeySequence::Cut,
    QKeySequence::Paste,
};

// Keys that select, copy or move the cursor: every input keeps them, a read-only one too.
constexpr QKeySequence::StandardKey kReading[] = {
    QKeySequence::Copy,
    QKeySequence::SelectAll,
    QKeySequence::MoveToNextWord,
    QKeySequence::MoveToPreviousWord,
    QKeySequence::MoveToStartOfLine,
    QKeySequence::MoveToEndOfLine,
    QKeySequence::MoveToStartOfBlock,
    QKeySequence::MoveToEndOfBlock,
    QKeySequence::MoveToStartOfDocument,
    QKeySequence::MoveToEndOfDocument,
    QKeySequence::SelectNextWord,
    QKeySequence::SelectPreviousWord,
    QKeySequence::SelectStartOfLine,
    QKeySequence::SelectEndOfLine,
    QKeySequence::SelectStartOfBlock,
    QKeySequence::SelectEndOfBlock,
    QKeySequence::SelectStartOfDocument,
    QKeySequence::SelectEndOfDocument,
};

bool matchesAny(const QKeyEvent& key, const auto& keys) {
    for (QKeySequence::StandardKey standard : keys) {
        if (key.matches(standard))
            return true;
    }
    return false;
}

// The focused object as a text input, with its state; nothing for any other widget.
std::optional<TextInputKeys::InputState> inputState(QObject* object) {
    if (auto* combo = qobject_cast<QComboBox*>(object))
        object = combo->lineEdit(); // an editable combo box forwards its keys to its line edit
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(object))
        object = spin->findChild<QLineEdit*>();
    if (auto* line = qobject_cast<QLineEdit*>(object))
        return TextInputKeys::InputState{line->isReadOnly(), line->isUndoAvailable(),
                                         line->isRedoAvailable()};
    if (auto* text = qobject_cast<QTextEdit*>(object))
        return TextInputKeys::InputState{text->isReadOnly(), text->document()->isUndoAvailable(),
                                         text->document()->isRedoAvailable()};
    if (auto* plain = qobject_cast<QPlainTextEdit*>(object))
        return TextInputKeys::InputState{plain->isReadOnly(), plain->document()->isUndoAvailable(),
                                         plain->document()->isRedoAvailable()};
    return std::nullopt;
}

} // namespace

TextInputKeys::TextInputKeys(QObject* parent) : QObject(parent) {}

TextInputKeys::Claim TextInputKeys::claim(const QKeyEvent& key, const InputState& input) {
    if (key.matches(QKeySequence::Undo))
        return !input.readOnly && input.canUndo ? Claim::keep : Claim::passOn;
    if (key.matches(QKeySequence::Redo))
        return !input.readOnly && input.canRedo ? Claim::keep : Claim::passOn;
    if (matchesAny(key, kEditing))
        return input.readOnly ? Claim::none : Claim::keep;
    if (matchesAny(key, kReading))
        return Claim::keep;
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) {
        switch (key.key()) {
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
            return Claim::keep;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return input.readOnly ? Claim::none : Claim::keep;
        default:
            break;
        }
    }
    return Claim::none;
}

void TextInputKeys::install(QCoreApplication& application) {
    if (application.findChild<TextInputKeys*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application.installEventFilter(new TextInputKeys(&application));
}

bool TextInputKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const std::optional<InputState> input = inputState(watched);
    if (!input)
        return false; // also the parents the event climbs to once an input passed it on
    auto* key = static_cast<QKeyEvent*>(event);
    switch (claim(*key, *input)) {
    case Claim::keep:
        key->accept();
        return true;
    case Claim::passOn:
        // Ignored and consumed, so the input's own rule cannot accept it: the shortcut map runs.
        key->ignore();
        return true;
    case Claim::none:
        break;
    }
    return false;
}

} // namespace vantle
