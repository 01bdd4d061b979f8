#include "Features/Signing/ActivityLog.h"

#include "Platform/Localization.h"

namespace vantle {

void ActivityLog::append(const QString& line) {
    m_lines.append(line);
    // Dropped in batches, so appending stays cheap in a long run.
    if (m_lines.size() > m_capacity + m_capacity / 10) {
        const qsizetype excess = m_lines.size() - m_capacity;
        m_lines.remove(0, excess);
        m_dropped += excess;
    }
}

QString ActivityLog::note(qsizetype droppedLines) const {
    return localized("… %1 earlier lines are not shown.").arg(droppedLines);
}

QStringList ActivityLog::shown() const {
    // Whatever the batches kept, the view shows the newest `capacity` lines of all ever appended.
    const qsizetype excess = std::max<qsizetype>(0, m_lines.size() - m_capacity);
    QStringList lines = m_lines.mid(excess);
    if (const qsizetype dropped = m_dropped + excess; dropped > 0)
        lines.prepend(note(dropped));
    return lines;
}

std::optional<ActivityLog::ViewUpdate> ActivityLog::updateSince(qsizetype seen) const {
    const qsizetype now = total();
    const qsizetype fresh = now - seen;
    if (seen <= 0 || fresh < 0 || fresh >= m_capacity)
        return std::nullopt;
    ViewUpdate update;
    // Fewer than `capacity` new lines are all still kept.
    update.appended = m_lines.mid(m_lines.size() - fresh);
    const qsizetype tailBefore = std::min(seen, m_capacity);
    const qsizetype tailNow = std::min(now, m_capacity);
    if (const qsizetype gone = tailBefore + fresh - tailNow; gone > 0) {
        const bool hadNote = seen > m_capacity;
        update.replaced = (hadNote ? 1 : 0) + gone;
        update.note = {note(now - tailNow)};
    }
    return update;
}

} // namespace vantle
