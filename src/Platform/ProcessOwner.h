#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace vantle::platform {

// The process that owns a temporary file, folder or record, named so that a later process can
// tell whether that owner still runs: its pid and the kernel's start time of it (clock ticks
// since boot, field 22 of /proc/<pid>/stat). A pid alone is not enough: pids are reused, and a
// pid reused later starts later.
struct ProcessOwner {
    qint64 pid = 0;
    quint64 startTime = 0;

    // This process.
    static ProcessOwner current();
    // The process `pid` as it runs now; none when there is no such process, or only its zombie.
    static std::optional<ProcessOwner> of(qint64 pid);

    // Whether this very process still runs (the pid is not gone or taken by a later process).
    bool isRunning() const;

    // "<pid>-<start time>", the form that goes into names.
    QString stamp() const;
    // The owner a stamp names; none when `text` is not exactly a stamp.
    static std::optional<ProcessOwner> fromStamp(QStringView text);

    bool operator==(const ProcessOwner&) const = default;
};

} // namespace vantle::platform
