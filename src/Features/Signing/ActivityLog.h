#pragma once

#include <QStringList>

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
    // What the log view shows: the note about dropped lines, if any, then the kept lines.
    QStringList shown() const;

private:
    qsizetype m_capacity;
    QStringList m_lines;
    qsizetype m_dropped = 0;
};

} // namespace vantle
