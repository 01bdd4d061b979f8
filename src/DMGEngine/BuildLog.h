#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>

namespace vantle {

// The text log of one build. Lines are appended from the build's thread and from the tool
// runner's output at once; when the build has ended the lines go to one file in the
// application's log folder.
class BuildLog {
public:
    using Clock = std::function<QDateTime()>;

    // `name` is the name the log file carries, the project's resolved output file name.
    // `clock` gives the current time; the system's when empty.
    explicit BuildLog(QString name, Clock clock = {});
    BuildLog(const BuildLog&) = delete;
    BuildLog& operator=(const BuildLog&) = delete;

    // Stores "[HH:MM:SS] " (the time of day in UTC) + text as one line; a text with line feeds
    // stays one line with one stamp. Safe from any thread.
    void append(const QString& text);

    // Writes the lines, joined by line feeds, to "<yyyy-MM-dd>T<HHmmss> <name>.log" (UTC) in
    // the log folder and returns the file, or nothing when it could not be written. The file
    // appears whole or not at all. A file of that name from another build in the same second
    // is kept: this log then takes the next free name, "… <name> 2.log" and so on.
    std::optional<QString> save() const;
    // The same, into the given folder.
    std::optional<QString> save(const QString& folder) const;

private:
    QDateTime now() const;

    mutable std::mutex m_mutex;
    QStringList m_lines;
    const QString m_name;
    const Clock m_clock;
};

} // namespace vantle
