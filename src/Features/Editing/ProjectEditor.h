#pragma once

#include "Features/Editing/CoalescingTimer.h"
#include "Features/Editing/ProjectBinding.h"
#include "Models/DMGProject.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUndoStack>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vantle {

// The one path by which design changes reach a window's project. Every change is written into
// the document at once, so the document always holds the current project; what the editor adds
// is that each user-level change becomes exactly one named step on the window's undo stack.
//
//   discrete   (buttons, pickers, number fields, drops)   change(name, mutation)
//   live       (canvas drags, slider drags)                live(mutation) per step, then commit(name)
//   coalesced  (typing, colour picking)                    coalesced(name, mutation) per keystroke
//
// Undo and redo restore whole-project snapshots. Main thread only.
class ProjectEditor : public QObject {
    Q_OBJECT

public:
    using Mutation = std::function<void(DMGProject&)>;

    // The edit group that is open: none, a live gesture, or a typing group with its name.
    enum class Group { none, live, coalesced };

    // A typing group closes this long after its last keystroke.
    static constexpr std::chrono::milliseconds kCoalescingDelay{700};

    // No undo stack until the window supplies one; without a timer, a QtCoalescingTimer.
    explicit ProjectEditor(ProjectBinding binding, std::unique_ptr<CoalescingTimer> timer = nullptr,
                           QObject* parent = nullptr);
    ~ProjectEditor() override;

    // The window's undo stack, held weakly; none records no steps but still writes every change.
    QUndoStack* undoStack() const { return m_undoStack; }
    void setUndoStack(QUndoStack* stack);

    const DMGProject& project() const { return m_binding.read(); }
    // Writes the project as given, with no undo step and leaving an open group open. Only for
    // the outcome of exports, signing and validation in the last-export record.
    void setProject(const DMGProject& project);

    // Closes any open group first; then one named step when the mutation changes the project.
    void change(const QString& name, const Mutation& mutation);
    // Closes an open typing group first; opens a live group (even when nothing changes) and
    // writes the mutated project when it differs. Records no step.
    void live(const Mutation& mutation);
    // Closes the open group into one step: named `name`, else the typing group's own name, else
    // "Edit". Records nothing when the group left the design as it found it.
    void commit(const std::optional<QString>& name = std::nullopt);
    // One keystroke of a typing group: joins the open group of the same name; a group of another
    // name is closed first. The group closes by itself kCoalescingDelay after the last call.
    void coalesced(const QString& name, const Mutation& mutation);

    Group openGroup() const;
    // The name of an open typing group.
    std::optional<QString> groupName() const { return m_groupName; }

    // Undo and redo as the Edit menu offers them. An open typing group is committed first, so
    // its keystrokes become the step that is undone; during a live gesture both are unavailable.
    bool canUndo() const;
    bool canRedo() const;
    QString undoActionName() const;
    QString redoActionName() const;
    void undo();
    void redo();

Q_SIGNALS:
    // After every write of the editor's through the binding.
    void projectChanged();
    // After anything that may change canUndo(), canRedo() or their names.
    void undoStateChanged();

private:
    friend class ProjectSnapshotCommand;

    enum class Direction { undo, redo };
    // Undo or redo after closing an open typing group; nothing while unavailable.
    void travel(Direction direction);

    // Writes a step's snapshot, keeping the current last-export record: that record is written
    // outside undo, and undoing a design change must not take back an export that happened.
    void restore(const DMGProject& snapshot);
    // Every write goes here, announcing the new project to observers.
    void write(const DMGProject& project);
    void applyLive(const Mutation& mutation);
    void closeGroup(const std::optional<QString>& name);
    void registerStep(const QString& name, const DMGProject& restoring, const DMGProject& redo);
    // A typing group whose commit would record a step.
    bool hasPendingTypingStep() const;

    ProjectBinding m_binding;
    QPointer<QUndoStack> m_undoStack;
    std::unique_ptr<CoalescingTimer> m_timer;
    // The project as it was when the open group began; none when no group is open.
    std::optional<DMGProject> m_groupStart;
    // Set only while a typing group is open.
    std::optional<QString> m_groupName;
    // Non-zero while an operation or a restore runs. Edits that observers of the project attempt
    // meanwhile are ignored: a step pushed from inside another operation, or from inside the
    // stack's own undo, would land out of order on the stack.
    int m_busy = 0;
};

} // namespace vantle
