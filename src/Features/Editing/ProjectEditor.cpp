/*
 * Applies edits to the document's project through the binding and records them on the undo stack
 * as pairs of whole-project snapshots. A single change is recorded at once; a drag or a run of
 * typing opens a group that remembers the project at its start and becomes one step when closed.
 * Public operations that edit or travel return at once while another is running, so an edit made
 * from inside a notification is ignored. Without an undo stack, edits still apply but leave no
 * steps.
 */
#include "Features/Editing/ProjectEditor.h"

#include "Features/Editing/ProjectSnapshotCommand.h"
#include "Features/Editing/QtCoalescingTimer.h"
#include "Platform/Localization.h"

namespace vantle {

namespace {

// Whether a step from `start` to `current` would change anything undo can give back. The
// last-export record is left out: restoring keeps the current one, so a step that only
// differs there would undo nothing.
bool sameDesign(const DMGProject& start, const DMGProject& current) {
    if (start.lastExport == current.lastExport)
        return start == current;
    // Giving both sides the same record leaves only the design to compare.
    DMGProject aligned = start;
    aligned.lastExport = current.lastExport;
    return aligned == current;
}

// Marks the editor busy for the span of one operation; restore() nests inside undo().
class BusyScope {
public:
    // A counter and not a flag, so the end of a nested scope leaves the editor busy until the
    // outer one ends too.
    explicit BusyScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~BusyScope() { --m_depth; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& m_depth;
};

} // namespace

ProjectEditor::ProjectEditor(ProjectBinding binding, std::unique_ptr<CoalescingTimer> timer, QObject* parent)
    : QObject(parent), m_binding(std::move(binding)),
      m_timer(timer ? std::move(timer) : std::make_unique<QtCoalescingTimer>()) {}

ProjectEditor::~ProjectEditor() = default;

void ProjectEditor::setUndoStack(QUndoStack* stack) {
    if (m_undoStack == stack)
        return;
    if (m_undoStack)
        disconnect(m_undoStack, nullptr, this, nullptr);
    m_undoStack = stack;
    if (stack) {
        connect(stack, &QUndoStack::indexChanged, this, &ProjectEditor::undoStateChanged);
        connect(stack, &QUndoStack::canUndoChanged, this, &ProjectEditor::undoStateChanged);
        connect(stack, &QUndoStack::canRedoChanged, this, &ProjectEditor::undoStateChanged);
    }
    Q_EMIT undoStateChanged();
}

// The start snapshot tells whether a group is open, and the name tells typing from a drag.
ProjectEditor::Group ProjectEditor::openGroup() const {
    if (!m_groupStart)
        return Group::none;
    return m_groupName ? Group::coalesced : Group::live;
}

// Makes no undo step of its own and does not look at the busy state.
void ProjectEditor::setProject(const DMGProject& project) {
    write(project);
}

void ProjectEditor::write(const DMGProject& project) {
    m_binding.write(project);
    Q_EMIT projectChanged();
    Q_EMIT undoStateChanged();
}

void ProjectEditor::restore(const DMGProject& snapshot) {
    const BusyScope busy(m_busy);
    DMGProject restored = snapshot;
    restored.lastExport = project().lastExport;
    write(restored);
}

void ProjectEditor::change(const QString& name, const Mutation& mutation) {
    if (m_busy)
        return;
    const BusyScope busy(m_busy);
    // Pending typing or dragging is pushed first, so its step lies below this one on the stack.
    closeGroup(std::nullopt);
    const DMGProject before = project();
    DMGProject after = before;
    mutation(after);
    if (after == before)
        return;
    write(after);
    // A change to the last-export record alone has been written by now but gets no step.
    if (!sameDesign(before, after))
        registerStep(name, before, after);
}

void ProjectEditor::live(const Mutation& mutation) {
    if (m_busy)
        return;
    const BusyScope busy(m_busy);
    // A drag that joined an open typing group would be undone under the typing's name together
    // with the keystrokes before it.
    if (openGroup() == Group::coalesced)
        closeGroup(std::nullopt);
    applyLive(mutation);
}

void ProjectEditor::applyLive(const Mutation& mutation) {
    // Only the first call of a group takes the snapshot. A drag from x = 10 through 11 and 12 to
    // 30 thus becomes one step between 10 and 30.
    if (!m_groupStart) {
        m_groupStart = project();
        Q_EMIT undoStateChanged();
    }
    DMGProject copy = project();
    mutation(copy);
    if (!(copy == project()))
        write(copy);
}

void ProjectEditor::commit(const std::optional<QString>& name) {
    if (m_busy)
        return;
    const BusyScope busy(m_busy);
    closeGroup(name);
}

// Operations that have already marked the editor busy call this directly, since commit() would
// return without closing anything.
void ProjectEditor::closeGroup(const std::optional<QString>& name) {
    m_timer->cancel();
    if (!m_groupStart)
        return;
    const QString stepName = name ? *name : m_groupName ? *m_groupName : localized("Edit");
    // Both group fields are emptied before the signal, so its slots see no open group. The step's
    // name had to be read before that.
    const DMGProject start = *std::exchange(m_groupStart, std::nullopt);
    m_groupName.reset();
    Q_EMIT undoStateChanged();
    const DMGProject current = project();
    // A drag that ends where it began leaves no step.
    if (sameDesign(start, current))
        return;
    registerStep(stepName, start, current);
}

void ProjectEditor::coalesced(const QString& name, const Mutation& mutation) {
    if (m_busy)
        return;
    const BusyScope busy(m_busy);
    // Typing under another name starts a new group, so edits to two fields undo separately.
    if (openGroup() == Group::coalesced && *m_groupName != name)
        closeGroup(std::nullopt);
    applyLive(mutation);
    // Until this line a newly opened group counts as live, so the signals sent by applyLive()
    // describe it that way; the one at the end announces it as typing.
    m_groupName = name;
    QPointer<ProjectEditor> self(this);
    // Each call restarts the delay, so the group closes only after a pause in typing.
    m_timer->start(kCoalescingDelay, [self] {
        if (self)
            self->commit();
    });
    Q_EMIT undoStateChanged();
}

void ProjectEditor::registerStep(const QString& name, const DMGProject& restoring, const DMGProject& redo) {
    if (!m_undoStack)
        return;
    // The stack takes ownership and calls the command's redo() during push, when the project
    // already holds the redo state.
    m_undoStack->push(new ProjectSnapshotCommand(this, name, restoring, redo));
}

bool ProjectEditor::hasPendingTypingStep() const {
    return openGroup() == Group::coalesced && !sameDesign(*m_groupStart, project());
}

bool ProjectEditor::canUndo() const {
    // An open drag blocks undo, which would otherwise pull the project from under the gesture.
    if (!m_undoStack || openGroup() == Group::live)
        return false;
    // Pending typing counts even on an empty stack, because travel() pushes it before undoing.
    return m_undoStack->canUndo() || hasPendingTypingStep();
}

bool ProjectEditor::canRedo() const {
    // Committing a pending typing step, as redo() does first, discards the redo steps.
    if (!m_undoStack || openGroup() == Group::live || hasPendingTypingStep())
        return false;
    return m_undoStack->canRedo();
}

QString ProjectEditor::undoActionName() const {
    if (hasPendingTypingStep())
        return *m_groupName;
    return m_undoStack ? m_undoStack->undoText() : QString();
}

QString ProjectEditor::redoActionName() const {
    return canRedo() ? m_undoStack->redoText() : QString();
}

void ProjectEditor::undo() {
    travel(Direction::undo);
}

void ProjectEditor::redo() {
    travel(Direction::redo);
}

void ProjectEditor::travel(Direction direction) {
    const bool undoing = direction == Direction::undo;
    if (m_busy || !(undoing ? canUndo() : canRedo()))
        return;
    const BusyScope busy(m_busy);
    // For undo, this turns pending typing into the top step, which is then the one undone. For
    // redo, canRedo() has ruled out pending typing, so nothing is pushed and the redo steps
    // survive.
    closeGroup(std::nullopt);
    if (undoing)
        m_undoStack->undo();
    else
        m_undoStack->redo();
}

} // namespace vantle
