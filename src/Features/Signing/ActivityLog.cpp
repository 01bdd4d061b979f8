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

QStringList ActivityLog::shown() const {
    const qsizetype excess = std::max<qsizetype>(0, m_lines.size() - m_capacity);
    QStringList lines = m_lines.mid(excess);
    if (const qsizetype dropped = m_dropped + excess; dropped > 0)
        lines.prepend(localized("… %1 earlier lines are not shown.").arg(dropped));
    return lines;
}

} // namespace vantle
