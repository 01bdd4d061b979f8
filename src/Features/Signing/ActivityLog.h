#pragma once

#include <QStringList>
#include <optional>

namespace vantle {

// The Signing page's activity log: lines are only appended, but only the newest `capacity` are
// kept, so a chatty tool or a long notary log cannot grow the window's memory without bound. Once
// lines have been dropped, the shown log begins with a note that says how many.
class ActivityLog {
public:
    static constexpr qsizetype kCapacity = 2000;

    explicit ActivityLog(qsizetype capacity = kCapacity) : m_capacity(capacity) {}

    void append(const QString& line);
    bool isEmpty() const { return m_lines.isEmpty(); }
    // The kept lines, oldest first.
    const QStringList& lines() const { return m_lines; }
    qsizetype dropped() const { return m_dropped; }
    // How many lines were ever appended, kept or dropped.
    qsizetype total() const { return m_dropped + m_lines.size(); }
    // What the log view shows: the note about dropped lines, if any, then the kept lines.
    QStringList shown() const;

    // How a view that shows shown() as it was after `seen` lines catches up without being set
    // anew (which would lose its selection and cost a line's worth of work per line): it appends
    // `appended`, then replaces its first `replaced` lines (the old note, if any, and the lines
    // that fell out of the tail) with `note`.
    struct ViewUpdate {
        QStringList appended;
        qsizetype replaced = 0;
        QStringList note;
    };
    // None when the view must show shown() anew: it showed nothing yet, or all it shows is gone.
    std::optional<ViewUpdate> updateSince(qsizetype seen) const;

private:
    QString note(qsizetype droppedLines) const;

    qsizetype m_capacity;
    QStringList m_lines;
    qsizetype m_dropped = 0;
};

} // namespace vantle
