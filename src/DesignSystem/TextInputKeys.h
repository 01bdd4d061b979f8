#pragma once

#include <QObject>

class QCoreApplication;
class QKeyEvent;

namespace vantle {

// The keys a focused text input keeps from the window's shortcuts. Qt lets a window shortcut
// win over some editing keys (Ctrl+Backspace, the Mac's ⌘⌫, is Delete Layer, so it deleted the
// selected layer instead of the word before the cursor), while a line edit takes Ctrl+Z even with
// nothing to undo (so the window's Undo never came). One filter on the application settles both
// for every text field of every window: a text input keeps its editing, selecting and moving
// keys, and keeps Undo and Redo only while it has an edit of its own to undo or redo; otherwise
// they go to the window.
class TextInputKeys : public QObject {
    Q_OBJECT

public:
    // What a focused text input does with a key before any shortcut sees it.
    enum class Claim {
        none,   // the input's own rule (Qt's) decides
        keep,   // the input takes the key; no shortcut fires
        passOn, // the input leaves the key to the window's shortcuts
    };
    struct InputState {
        bool readOnly = false;
        bool canUndo = false;
        bool canRedo = false;
    };

    static Claim claim(const QKeyEvent& key, const InputState& input);

    // Filters every key of the application; once, however often it is called.
    static void install(QCoreApplication& application);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TextInputKeys(QObject* parent);
};

} // namespace vantle
